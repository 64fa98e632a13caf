// The little Markdown the transcript draws: "# " and "## " headers, paragraphs between.

export function markdownBlocks(text) {
  const blocks = [];
  let paragraph = [];
  const flush = () => {
    if (paragraph.length) blocks.push({ kind: 'paragraph', text: paragraph.join('\n') });
    paragraph = [];
  };
  for (const line of String(text ?? '').split('\n')) {
    const header = /^(#{1,2})\s+(.*)$/.exec(line);
    if (header) {
      flush();
      blocks.push({ kind: header[1].length === 1 ? 'h1' : 'h2', text: header[2] });
    } else if (!line.trim()) flush();
    else paragraph.push(line);
  }
  flush();
  return blocks;
}

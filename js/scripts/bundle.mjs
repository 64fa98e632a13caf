#!/usr/bin/env node
// Bundles an application for the host's JavaScriptCore: one IIFE file, no Node APIs,
// `react-native` resolved to this package, the package's runtime (timers, console, the
// host's entry points) evaluated before anything else.
//
//   node js/scripts/bundle.mjs <entry> <output> [--dev]
//
// Packages resolve from js/node_modules wherever the entry lies, so an application folder
// needs no node_modules of its own; nothing is fetched.
import { build } from 'esbuild';
import { realpathSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const packageRoot = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');

export async function bundle(entry, output, { dev = false } = {}) {
  const runtime = path.join(packageRoot, 'src/runtime/install.js');
  const application = path.resolve(entry);
  await build({
    stdin: {
      contents: `import ${JSON.stringify(runtime)};\nimport ${JSON.stringify(application)};\n`,
      resolveDir: path.dirname(application),
      sourcefile: 'velmora-bundle-entry.js',
    },
    outfile: path.resolve(output),
    bundle: true,
    format: 'iife',
    platform: 'neutral',
    target: 'es2020',
    mainFields: ['module', 'main'],
    alias: { 'react-native': packageRoot },
    nodePaths: [path.join(packageRoot, 'node_modules')],
    loader: { '.js': 'jsx' },
    jsx: 'automatic',
    define: {
      'process.env.NODE_ENV': JSON.stringify(dev ? 'development' : 'production'),
      // yoga's WebAssembly is inlined; it has no file of its own to locate.
      'import.meta.url': '""',
    },
    minify: !dev,
    legalComments: 'none',
    logLevel: 'warning',
  });
}

// Run as a command (through a symlink too), not imported: compare the files themselves.
function isMain() {
  if (!process.argv[1]) return false;
  try {
    return realpathSync(process.argv[1]) === realpathSync(fileURLToPath(import.meta.url));
  } catch {
    return false;
  }
}

if (isMain()) {
  const args = process.argv.slice(2);
  const dev = args.includes('--dev');
  const [entry, output] = args.filter((arg) => arg !== '--dev');
  if (!entry || !output) {
    console.error('usage: bundle.mjs <entry> <output> [--dev]');
    process.exit(2);
  }
  try {
    await bundle(entry, output, { dev });
  } catch {
    // esbuild has printed the errors.
    process.exit(1);
  }
}

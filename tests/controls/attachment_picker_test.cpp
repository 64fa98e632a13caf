/*
 * Drives the picker's pick call through the controls test fixture: each test starts a call, finds
 * the open panel it created, answers as the user by choosing a path or cancelling, and reads the
 * promise's single outcome as JSON or as "code: message". Files live in a fresh temporary
 * directory per test, with sparse files for large sizes, symbolic links and a FIFO. The cases
 * cover the resolved record of filename, MIME type and base64 data, default and parameter size
 * limits, read failures, panel settings, cleaning of allowed extensions, and separate panels per
 * call.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <future>

#include "controls/MacAttachmentPicker.h"
#include "controls_fixture.h"

namespace vlm::testing {
namespace {

namespace fs = std::filesystem;
using appkit::OpenPanel;
using appkit::user_input::PanelChoice;
using controls::MacAttachmentPicker;
using foundation::Dictionary;
using foundation::Value;

class AttachmentPickerTest : public ControlsTest {
protected:
    void SetUp() override {
        ControlsTest::SetUp();
        // mkdtemp rewrites the XXXXXX in place, so the pattern has to be a writable array.
        char pattern[] = "/tmp/vlm-picker-XXXXXX";
        dir = ::mkdtemp(pattern);
    }
    void TearDown() override {
        // The base fixture is torn down first; the directory and everything made in it are then
        // removed.
        ControlsTest::TearDown();
        fs::remove_all(dir);
    }

    std::string file(const std::string& name, const std::string& contents) {
        std::string path = dir + "/" + name;
        // Written in binary so the bytes land unchanged; the full path is returned for choosing in
        // the panel.
        std::ofstream(path, std::ios::binary) << contents;
        return path;
    }
    // A file of that length without writing its bytes (a sparse file).
    std::string sized(const std::string& name, off_t length) {
        std::string path = file(name, "");
        // truncate extends the empty file to length, so very large sizes cost no disk writes.
        EXPECT_EQ(::truncate(path.c_str(), length), 0);
        return path;
    }

    // Calls pick and answers for the user once its panel is open.
    struct Pick {
        std::shared_ptr<std::vector<react::PromiseOutcome>> outcomes;
        std::shared_ptr<OpenPanel> panel;
    };
    // Settling lets pick open its panel; exactly one more open panel is expected, and the last one
    // is taken as this call's.
    Pick startPick(const foundation::Array& args) {
        auto before = OpenPanel::openPanels().size();
        Pick p{startCall("MacAttachmentPicker", "pick", args), nullptr};
        settle();
        auto panels = OpenPanel::openPanels();
        EXPECT_EQ(panels.size(), before + 1);
        if (!panels.empty()) p.panel = panels.back();
        return p;
    }
    std::string outcome(const Pick& p) {
        settle();
        // Anything but a single settlement becomes a string, so a double or missing settlement
        // fails the caller's comparison instead of crashing.
        if (p.outcomes->size() != 1) return "settled " + std::to_string(p.outcomes->size()) + " times";
        const auto& o = p.outcomes->front();
        return o.resolved ? foundation::toJson(o.value) : o.rejection.code + ": " + o.rejection.message;
    }
    std::string pickFile(const std::string& path, foundation::Array args = {}) {
        auto p = startPick(args);
        if (!p.panel) return "no panel";
        auto choice = appkit::user_input::chooseInOpenPanel(*p.panel, path);
        // "refused" means the panel did not take the path, for example because of its allowed
        // types.
        if (choice != PanelChoice::Chosen) return "refused";
        return outcome(p);
    }

    std::string dir;
};

TEST_F(AttachmentPickerTest, CancelResolvesWithNull) {
    auto p = startPick({});
    EXPECT_TRUE(appkit::user_input::cancelOpenPanel(*p.panel));
    EXPECT_EQ(outcome(p), "null");
    // Cancelling also closes the panel.
    EXPECT_TRUE(OpenPanel::openPanels().empty());
}

TEST_F(AttachmentPickerTest, ChosenFileComesBackWhole) {
    EXPECT_EQ(pickFile(file("photo.JPG", "hello")),
              R"({"filename":"photo.JPG","mime_type":"image/jpeg","data_base64":"aGVsbG8="})");
    EXPECT_EQ(pickFile(file("empty.png", "")), R"({"filename":"empty.png","mime_type":"image/png","data_base64":""})");
    // Only gz counts as the extension, and it has no entry, so the generic type is used.
    EXPECT_EQ(pickFile(file("archive.tar.gz", "x")),
              R"({"filename":"archive.tar.gz","mime_type":"application/octet-stream","data_base64":"eA=="})");
    // The extension is what follows the final dot, even when the name starts with it.
    EXPECT_EQ(pickFile(file(".png", "x")), R"({"filename":".png","mime_type":"image/png","data_base64":"eA=="})");
}

TEST_F(AttachmentPickerTest, MimeTypesByExtension) {
    const std::pair<const char*, const char*> table[] = {
        {"png", "image/png"},  {"JPG", "image/jpeg"},     {"jpeg", "image/jpeg"},
        {"gif", "image/gif"},  {"WebP", "image/webp"},    {"pdf", "application/pdf"},
        {"", "application/octet-stream"}, {"gz", "application/octet-stream"},
    };
    // Matching ignores case, and an empty or unknown extension gives the generic type.
    for (auto [ext, mime] : table) EXPECT_EQ(MacAttachmentPicker::mimeTypeForExtension(ext), mime) << ext;
    EXPECT_EQ(pickFile(file("README", "r")), R"({"filename":"README","mime_type":"application/octet-stream","data_base64":"cg=="})");
}

TEST_F(AttachmentPickerTest, DefaultLimitAcceptsExactly15MiB) {
    // 15728640 bytes is accepted as is; one byte more is refused, and the message gives both
    // numbers.
    EXPECT_NE(pickFile(sized("at-limit.bin", 15728640)).find(R"("filename":"at-limit.bin")"), std::string::npos);
    EXPECT_EQ(pickFile(sized("over.bin", 15728641)),
              "file_too_large: File too large (15728641 bytes). Limit is 15728640 bytes.");
}

TEST_F(AttachmentPickerTest, LimitFromParameters) {
    auto eleven = file("eleven.txt", "01234567890");
    // From the expected messages, 10.9 and the string "10 bytes" both give a limit of 10.
    EXPECT_EQ(pickFile(eleven, {Dictionary{{"maxBytes", 10.9}}}),
              "file_too_large: File too large (11 bytes). Limit is 10 bytes.");
    EXPECT_EQ(pickFile(eleven, {Dictionary{{"maxBytes", "10 bytes"}}}),
              "file_too_large: File too large (11 bytes). Limit is 10 bytes.");
    auto big = sized("big.bin", 15728641);
    // With 0 or -5 the 15728641-byte file, which the default limit refuses, still resolves.
    for (Value limit : {Value(0), Value(-5)})
        EXPECT_NE(pickFile(big, {Dictionary{{"maxBytes", limit}}}).find(R"("filename":"big.bin")"), std::string::npos);
}

TEST_F(AttachmentPickerTest, HugeFileIsRefusedWithoutBeingRead) {
    // 64 GiB: reading it would exhaust memory long before the size check after the read.
    auto huge = sized("huge.bin", off_t(64) << 30);
    // The 64 GiB size is reported in the message exactly, so the refusal comes from the file's
    // size.
    EXPECT_EQ(pickFile(huge), "file_too_large: File too large (68719476736 bytes). Limit is 15728640 bytes.");
}

TEST_F(AttachmentPickerTest, FileGoneOrUnreadableAfterChoosingIsAReadFailure) {
    auto path = file("gone.png", "bytes");
    auto p = startPick({});
    // Removed after the panel opens but before the choice, so choosing still succeeds and the read
    // fails.
    fs::remove(path);
    ASSERT_EQ(appkit::user_input::chooseInOpenPanel(*p.panel, path), PanelChoice::Chosen);
    settle();
    ASSERT_EQ(p.outcomes->size(), 1u);
    const auto& rejection = p.outcomes->front().rejection;
    EXPECT_EQ(rejection.code, "read_failed");
    EXPECT_EQ(rejection.message, "The file couldn't be opened: No such file or directory.");
    ASSERT_TRUE(rejection.error);
    // The rejection carries an error dictionary whose localizedDescription equals the message.
    EXPECT_EQ((*rejection.error)["localizedDescription"], Value(rejection.message));

    // A link whose target is gone cannot be resolved and reads as missing too.
    fs::create_symlink(dir + "/nowhere.pdf", dir + "/dangling.pdf");
    EXPECT_EQ(pickFile(dir + "/dangling.pdf"), "read_failed: The file couldn't be opened: No such file or directory.");
}

TEST_F(AttachmentPickerTest, PanelChoosesOneFileWithAliasesResolved) {
    auto p = startPick({});
    EXPECT_TRUE(p.panel->canChooseFiles());
    EXPECT_FALSE(p.panel->canChooseDirectories());
    EXPECT_FALSE(p.panel->allowsMultipleSelection());
    EXPECT_TRUE(p.panel->resolvesAliases());
    EXPECT_FALSE(p.panel->allowedFileTypes());
    // A directory is not accepted, and the panel stays open for another answer.
    EXPECT_EQ(appkit::user_input::chooseInOpenPanel(*p.panel, dir), PanelChoice::NotAllowed);
    EXPECT_TRUE(p.panel->isVisible());
    appkit::user_input::cancelOpenPanel(*p.panel);

    auto target = file("real.gif", "GIF");
    fs::create_symlink(target, dir + "/shortcut.png");
    // The link is named as a PNG but the result takes the target's name and GIF type, so the link
    // is resolved before naming.
    EXPECT_EQ(pickFile(dir + "/shortcut.png"), R"({"filename":"real.gif","mime_type":"image/gif","data_base64":"R0lG"})");
}

TEST_F(AttachmentPickerTest, AllowedTypesAreCleanedAndEnforced) {
    struct Case {
        Value extensions;
        std::optional<std::vector<std::string>> types;
    };
    // Entries are trimmed of white space, non-strings and blank entries are dropped, dots and case
    // are kept; no entries left, or a value that is not an array, give no filter.
    const Case cases[] = {
        {json(R"([" pdf\n", 3, "", "  "])"), std::vector<std::string>{"pdf"}},
        {json(R"(["  ", 7, null])"), std::nullopt},
        {json("[]"), std::nullopt},
        {json(R"("png")"), std::nullopt},
        {json(R"([".PNG", "jpg"])"), std::vector<std::string>{".PNG", "jpg"}},
        // Unicode white space and line ends: no-break, ideographic and em spaces, next line,
        // line and paragraph separators.
        {json(R"(["\u00a0pdf\u3000", "\u2003gif\u0085", "\u2028", "\u2029\u00a0"])"),
         std::vector<std::string>{"pdf", "gif"}},
        {json(R"(["\u00a0", "\u2028\u3000"])"), std::nullopt},
    };
    for (const auto& c : cases) {
        auto p = startPick({Dictionary{{"allowedExtensions", c.extensions}}});
        EXPECT_EQ(p.panel->allowedFileTypes(), c.types) << foundation::toJson(c.extensions);
        appkit::user_input::cancelOpenPanel(*p.panel);
    }
    foundation::Array pdfOnly{Dictionary{{"allowedExtensions", json(R"([" pdf "])")}}};
    EXPECT_EQ(pickFile(file("notes.txt", "t"), pdfOnly), "refused");
    // Matching against the filter ignores case, as PDF passes a filter of pdf.
    EXPECT_EQ(pickFile(file("paper.PDF", "%"), pdfOnly),
              R"({"filename":"paper.PDF","mime_type":"application/pdf","data_base64":"JQ=="})");
    foundation::Array pngOnly{Dictionary{{"allowedExtensions", json(R"(["png"])")}}};
    EXPECT_EQ(pickFile(file(".png", "p"), pngOnly), R"({"filename":".png","mime_type":"image/png","data_base64":"cA=="})");
    // ".png" has png after its final dot and passes; a file named just "png" has no extension and
    // is refused.
    EXPECT_EQ(pickFile(file("png", "p"), pngOnly), "refused");
}

TEST_F(AttachmentPickerTest, AFileSwappedForAFifoIsRefusedWithoutWaiting) {
    // Chosen as a file, then replaced by a FIFO whose writer never writes: a read would wait
    // for good.
    std::string fifo = dir + "/swapped.png";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // Opening read-write and non-blocking gives the FIFO a writer without blocking, and that
    // writer never writes.
    int writer = ::open(fifo.c_str(), O_RDWR | O_NONBLOCK);
    ASSERT_GE(writer, 0);
    // attachmentForFile is called directly with a 1024-byte limit on another thread, so a blocked
    // read cannot stall this one.
    auto outcome = std::async(std::launch::async, [&] { return MacAttachmentPicker::attachmentForFile(fifo, 1024); });
    bool settled = outcome.wait_for(std::chrono::seconds(5)) == std::future_status::ready;
    ::close(writer);  // lets a blocked read end, so a failure does not hang the run
    ASSERT_TRUE(settled) << "the read waited on the FIFO";
    auto result = outcome.get();
    auto* rejection = std::get_if<react::PromiseRejection>(&result);
    ASSERT_TRUE(rejection);
    EXPECT_EQ(rejection->code, "read_failed");

    // A link put in the place of the chosen file is not followed.
    auto secret = file("secret.txt", "secret");
    fs::create_symlink(secret, dir + "/chosen.txt");
    // Called on a link's path, the read fails instead of returning the linked file's bytes.
    auto viaLink = MacAttachmentPicker::attachmentForFile(dir + "/chosen.txt", 1024);
    ASSERT_TRUE(std::holds_alternative<react::PromiseRejection>(viaLink));
    EXPECT_EQ(std::get<react::PromiseRejection>(viaLink).code, "read_failed");
}

TEST_F(AttachmentPickerTest, AFileYieldingMoreThanItsSizeIsReadOnlyUpToTheLimit) {
    // The page map claims a size of 0 and yields data for the whole address space.
    auto p = startPick({Dictionary{{"maxBytes", 1024}}});
    ASSERT_EQ(appkit::user_input::chooseInOpenPanel(*p.panel, "/proc/self/pagemap"), PanelChoice::Chosen);
    settle();
    ASSERT_EQ(p.outcomes->size(), 1u);
    const auto& o = p.outcomes->front();
    EXPECT_FALSE(o.resolved);
    // Either rejection passes; the outcome must not resolve.
    EXPECT_TRUE(o.rejection.code == "file_too_large" || o.rejection.code == "read_failed") << o.rejection.code;
}

TEST_F(AttachmentPickerTest, EachCallHasItsOwnPanelAndPromise) {
    auto a = file("a.png", "a");
    // A non-dictionary argument still opens a panel.
    auto first = startPick({Value("not a dictionary")});
    auto second = startPick({});
    ASSERT_NE(first.panel, second.panel);
    // The second call is answered first, to show outcomes do not cross between calls.
    appkit::user_input::chooseInOpenPanel(*second.panel, a);
    appkit::user_input::cancelOpenPanel(*first.panel);
    EXPECT_EQ(outcome(first), "null");
    EXPECT_EQ(outcome(second), R"({"filename":"a.png","mime_type":"image/png","data_base64":"YQ=="})");
    // After cancelling, the first panel reports NotOpen to any further choice.
    EXPECT_EQ(appkit::user_input::chooseInOpenPanel(*first.panel, a), PanelChoice::NotOpen);
}

}  // namespace
}  // namespace vlm::testing

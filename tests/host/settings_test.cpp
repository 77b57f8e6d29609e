/*
 * Tests the settings module through its global `settings` struct and its functions settings_open,
 * settings_save, settings_reread and settings_set_log, using a real file in a temporary folder.
 * Each test writes text, opens it, and then checks three things: the parsed values, the reports
 * caught through the log hook, and the file's text after a save. Reports collect in a file-scope
 * vector, so the fixture empties it and resets `settings` to SETTINGS_DEFAULTS around every test.
 * Expected saved files are built from shared constants that hold each added key's comment and
 * default line, so any change to those lines in the module must be made here too.
 */
#include "host/settings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "temp_folder.h"
#include "tests/support/bad_files.h"

namespace {

// Shared by every test. The log hook is a plain function pointer with no context, so reports land
// here in call order, and tests compare the whole vector.
std::vector<std::string> reports;
// Copies the text into a std::string, so the vector holds no pointer into the caller's buffer.
void capture(const char* text) { reports.emplace_back(text); }

// These are the exact lines the module writes when it adds a missing key. Expected files chain
// them in the order scale, full_screen, smooth, then the sound section.
const std::string kScaleComment = "; the window's size, in times the game's picture\n";
const std::string kFullScreenEntry = "; yes: full screen (F11 or Alt+Enter change it)\nfull_screen = no\n";
const std::string kSmoothEntry = "; yes: smooth pixels; no: sharp ones (F3 changes it)\nsmooth = no\n";
// Starts with a blank line, so an appended section is set apart from the text before it.
const std::string kSoundSection =
    "\n[sound]\n; the game's sound, from 0 (none) to 2 (twice as loud)\nvolume = 1\n";

class SettingsFile : public TempFolder {
protected:
    std::string path;

    void SetUp() override {
        TempFolder::SetUp();
        // Only builds a path inside the temporary folder. Nothing is created, so a test that opens
        // at once sees a missing file.
        path = file("irnbell.ini");
        settings = SETTINGS_DEFAULTS;
        reports.clear();
        // The hook is set last, after `reports` has been emptied.
        settings_set_log(capture);
    }
    void TearDown() override {
        // Detached before TempFolder::TearDown, so later calls in the process no longer push into
        // `reports`.
        settings_set_log(nullptr);
        settings = SETTINGS_DEFAULTS;
        TempFolder::TearDown();
    }

    // Writes text as the file and opens it.
    void open_with(const std::string& text) {
        write(path, text);
        settings_open(path.c_str());
    }
    // Builds the "path:N: " prefix that every per-line report starts with. For example, at(5)
    // gives "<path>:5: ".
    std::string at(int line) const { return path + ":" + std::to_string(line) + ": "; }
};

TEST_F(SettingsFile, MissingFileIsCreatedWithEveryKeyAndItsComment) {
    settings_open(path.c_str());
    EXPECT_EQ(read(path),
              "; Ironbell: the settings of the game's window.\n"
              "; Read when the game starts, and again whenever this file is saved while the "
              "game runs.\n"
              "\n"
              "[video]\n" +
                  kScaleComment + "scale = 3\n" + kFullScreenEntry + kSmoothEntry + kSoundSection);
    EXPECT_TRUE(reports.empty());
    EXPECT_EQ(settings.scale, 3.0);
    // Creating the file must also record its size and time; otherwise the module's own write would
    // count as a change here.
    EXPECT_FALSE(settings_reread());
}

TEST_F(SettingsFile, EmptyFileIsWrittenAsANewOne) {
    // A save cut short by a full disk leaves such a file: it gets the defaults
    // at the next start, as a missing one does.
    write(path, "");
    settings_open(path.c_str());
    std::string text = read(path);
    // rfind with position 0 returns 0 only when the text starts with the prefix.
    EXPECT_EQ(text.rfind("; Ironbell: the settings", 0), 0u) << text;
    EXPECT_NE(text.find("scale = 3\n"), std::string::npos);
    EXPECT_TRUE(reports.empty());
    EXPECT_FALSE(settings_reread());
}

TEST_F(SettingsFile, SaveKeepsUserLinesAndAddsMissingKeysWhereTheirSectionEnds) {
    // Section and key names match without regard to case, and leading spaces are dropped. A comma
    // reads as a decimal point, so "2,5" gives 2.5. The key x in [other] is reported with its line
    // number, 5.
    open_with("[Video]\n  SCALE = 2,5 ; big\n\n[other]\nx=1\n");
    EXPECT_EQ(settings.scale, 2.5);
    EXPECT_EQ(reports, std::vector<std::string>{at(5) + "[other] has no setting 'x'"});

    settings_save();
    // The key line comes back as "scale = 2.5" and keeps its comment. The two missing video keys
    // go after the last line of [Video], ahead of the blank line. [other] stays as written, and
    // the absent sound section is appended.
    const std::string expected =
        "[Video]\nscale = 2.5 ; big\n" + kFullScreenEntry + kSmoothEntry + "\n[other]\nx=1\n" + kSoundSection;
    EXPECT_EQ(read(path), expected);
    // A second save yields the same text, since every key is now present.
    settings_save();
    EXPECT_EQ(read(path), expected);
}

TEST_F(SettingsFile, BlankLinesAtTheEndOfASectionStayAfterTheAddedKeys) {
    // '#' also starts a trailing comment, and "0,5" reads as 0.5.
    open_with("; mine\n[video]\nscale=2\n\n\n[sound]\n\nVolume=0,5 # half\n\n");
    settings.full_screen = 1;
    settings_save();
    // Added keys follow the last non-blank line of [video], so both blank lines stay ahead of
    // [sound]. Setting full_screen to 1 first shows that an added line carries the current value,
    // written as "yes". [sound] already holds volume, so nothing is appended.
    EXPECT_EQ(read(path),
              "; mine\n[video]\nscale = 2\n"
              "; yes: full screen (F11 or Alt+Enter change it)\nfull_screen = yes\n" +
                  kSmoothEntry + "\n\n[sound]\n\nvolume = 0.5 # half\n\n");
    EXPECT_EQ(settings.volume, 0.5);
}

TEST_F(SettingsFile, EveryMatchingKeyLineIsReplacedAndTheLastReadWins) {
    // [video] appears twice and lines are read in order, so scale 4 overrides 2. "on" and "TRUE"
    // both count as yes.
    open_with(
        "[video]\nscale = 2\n[sound]\nvolume=2\n[video]\n\tscale = 4 ;x\nfull_screen=on\n"
        "smooth = TRUE\n");
    EXPECT_EQ(settings.scale, 4.0);
    EXPECT_EQ(settings.full_screen, 1);
    EXPECT_EQ(settings.smooth, 1);
    settings.scale = 1.23456;
    settings_save();
    // Every matching key line is rewritten with the current value, and 1.23456 is written as
    // 1.235.
    EXPECT_EQ(read(path),
              "[video]\nscale = 1.235\n[sound]\nvolume = 2\n[video]\n"
              "scale = 1.235 ;x\nfull_screen = yes\nsmooth = yes\n");
}

TEST_F(SettingsFile, KeysOutsideTheirSectionAreReportedOnEveryReadAndKeptOnEverySave) {
    // "scale = 5" comes before any header, so it falls in the unnamed section, reported as "[]".
    // "[ sound ]" is trimmed to sound. "[Sound", with no closing bracket, still opens sound, so
    // volume = 0 applies.
    const std::string text = "scale = 5\n[ sound ]\nfull_screen = yes\n[Sound\nvolume = 0\n";
    open_with(text);
    const std::vector<std::string> expected = {at(1) + "[] has no setting 'scale'",
                                               at(3) + "[sound] has no setting 'full_screen'"};
    EXPECT_EQ(reports, expected);
    EXPECT_EQ(settings.scale, 3.0);
    EXPECT_EQ(settings.full_screen, 0);
    EXPECT_EQ(settings.volume, 0.0);  // "[Sound" without its bracket is still the sound section

    settings_save();
    std::string saved = read(path);
    // The save keeps the original text unchanged as a prefix and only appends after it. The
    // misplaced lines stay where they are, so the next open reports them again.
    EXPECT_EQ(saved.rfind(text, 0), 0u) << saved;
    reports.clear();
    settings_open(path.c_str());
    EXPECT_EQ(reports, expected);
}

struct rejected_case {
    const char* line;
    const char* report;  // after "path:2: "
};

TEST_F(SettingsFile, RejectedValuesAreReportedAndChangeNothing) {
    // Scale must lie from 1 to 10, so 0.5 and 11 fail; nan, inf, an empty value and trailing text
    // fail too. The report shows commas as points, so "2,5,1" is quoted as '2.5.1'. full_screen
    // rejects 2 even though it accepts 1.
    const rejected_case cases[] = {
        {"scale = 0.5", "'0.5' is not a value of scale"},
        {"scale = 11", "'11' is not a value of scale"},
        {"Scale = nan", "'nan' is not a value of Scale"},
        {"scale =", "'' is not a value of scale"},
        {"scale = ; nothing", "'' is not a value of scale"},
        {"scale = 2x", "'2x' is not a value of scale"},
        {"scale = 2,5,1", "'2.5.1' is not a value of scale"},
        {"scale = inf", "'inf' is not a value of scale"},
        {"full_screen = 2", "'2' is not a value of full_screen"},
        {"smooth = yess", "'yess' is not a value of smooth"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        // Reset inside the loop, because each open changes the globals.
        settings = SETTINGS_DEFAULTS;
        reports.clear();
        open_with(std::string("[video]\n") + c.line + "\n");
        EXPECT_EQ(reports, std::vector<std::string>{at(2) + c.report});
        // A rejected line leaves every setting at its default.
        EXPECT_EQ(settings.scale, 3.0);
        EXPECT_EQ(settings.full_screen, 0);
        EXPECT_EQ(settings.smooth, 0);
    }
}

TEST_F(SettingsFile, AcceptedValuesAtTheLimitsAndInEveryWord) {
    struct accepted_case {
        const char* line;
        double scale;
        uint8_t full_screen;
    };
    // "1e1" gives 10, so exponent notation is read. The header "[VIDEO]" shows section names
    // ignore case.
    const accepted_case cases[] = {
        {"scale = 1", 1, 0},         {"scale = 10", 10, 0},      {"scale=1e1", 10, 0},
        {"full_screen = On", 3, 1},  {"full_screen=TRUE", 3, 1}, {"full_screen = 1", 3, 1},
        {"full_screen = Off", 3, 0}, {"full_screen = no", 3, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        settings = SETTINGS_DEFAULTS;
        // A word has to change the flag to pass.
        if (std::string(c.line).rfind("full", 0) == 0) settings.full_screen = !c.full_screen;
        reports.clear();
        open_with(std::string("[VIDEO]\n") + c.line + "\n");
        EXPECT_TRUE(reports.empty());
        EXPECT_EQ(settings.scale, c.scale);
        EXPECT_EQ(settings.full_screen, c.full_screen);
    }
}

TEST_F(SettingsFile, KeysTheFileDoesNotMentionKeepTheirValues) {
    // The file does not name volume, so opening must not reset it to its default.
    settings.volume = 0.25;
    open_with("[video]\nsmooth = yes\n");
    EXPECT_EQ(settings.volume, 0.25);
    EXPECT_EQ(settings.smooth, 1);
}

TEST_F(SettingsFile, RereadFollowsSizeAndModificationTime) {
    // The file just opened is recorded, so nothing counts as changed yet.
    open_with("[video]\nscale = 2\n");
    EXPECT_FALSE(settings_reread());

    // "2" and "4" give files of equal length.
    write(path, "[video]\nscale = 4\n");  // same size, so only the time can tell
    set_mtime(path, 1'000'000'000);
    EXPECT_TRUE(settings_reread());
    EXPECT_EQ(settings.scale, 4.0);
    EXPECT_FALSE(settings_reread());

    write(path, "[video]\nscale = 5 \n");
    set_mtime(path, 1'000'000'000);  // same time, other size
    EXPECT_TRUE(settings_reread());
    EXPECT_EQ(settings.scale, 5.0);

    // A touch that changes only the time still counts as a change and triggers a re-read.
    set_mtime(path, 1'000'000'001);  // touched, unchanged
    EXPECT_TRUE(settings_reread());

    settings.smooth = 1;
    // The module's own save updates what it recorded, so it does not report its own write.
    settings_save();
    EXPECT_FALSE(settings_reread());

    std::filesystem::remove(path);
    // A file that has gone away gives nothing to apply.
    EXPECT_FALSE(settings_reread());
}

// Two saves within one second that keep the size: the second is seen too,
// as is a file put in place by renaming another of the same time and size.
TEST_F(SettingsFile, RereadSeesEverySaveWithinOneSecond) {
    write(path, "[video]\nscale = 3\n");
    // Times carry nanoseconds. The next save falls 0.85 s later within the same second, so
    // whole-second times alone would miss it.
    set_mtime(path, 1'700'000'000, 100'000'000);
    settings_open(path.c_str());
    EXPECT_EQ(settings.scale, 3.0);
    EXPECT_FALSE(settings_reread());

    write(path, "[video]\nscale = 2\n");
    set_mtime(path, 1'700'000'000, 950'000'000);  // 0.85 s later
    EXPECT_TRUE(settings_reread());
    EXPECT_EQ(settings.scale, 2.0);
    EXPECT_FALSE(settings_reread());

    const std::string other = file("other.ini");
    write(other, "[video]\nscale = 4\n");
    set_mtime(other, 1'700'000'000, 950'000'000);
    // The renamed file has the same size and nanosecond time as the one it replaces, so those two
    // alone could not tell them apart.
    ASSERT_EQ(std::rename(other.c_str(), path.c_str()), 0);
    EXPECT_TRUE(settings_reread());
    EXPECT_EQ(settings.scale, 4.0);
    EXPECT_FALSE(settings_reread());
}

// A line that is no comment, no section header and no key line does nothing,
// so the user is told where it is; it stays in the file as written.
TEST_F(SettingsFile, LinesThatAreNotSettingLinesAreReportedAndKept) {
    // "scale 5" lacks '=' and the padded nonsense line is quoted trimmed. "[broken" is taken as a
    // header and not reported. The control-byte line is quoted escaped, without its trailing CR.
    // Comment and whitespace-only lines pass silently.
    const std::string text =
        "; comment\n# comment\n\n  \t\n[video]\nscale = 2\nfull_screen = no\nsmooth = no\nscale 5\n"
        "  this line is nonsense  \n[broken\n\x01\xFE\xFF\r\n[sound]\nvolume = 1\n";
    open_with(text);
    const std::vector<std::string> expected = {
        at(9) + "'scale 5' is not a setting line: write key = value",
        at(10) + "'this line is nonsense' is not a setting line: write key = value",
        at(12) + "'\\x01\\xFE\\xFF' is not a setting line: write key = value",
    };
    EXPECT_EQ(reports, expected);
    EXPECT_EQ(settings.scale, 2.0);

    settings_save();
    std::string kept = text;
    // Apart from that one blank line, the save keeps every line byte for byte, including "\r\n".
    // Every key is already present, so nothing is appended.
    kept.replace(kept.find("  \t\n"), 4, "\n");  // a blank line is written bare
    EXPECT_EQ(read(path), kept);
    reports.clear();
    EXPECT_FALSE(settings_reread());
    settings_open(path.c_str());
    EXPECT_EQ(reports, expected) << "said again at every read";
}

// What a report quotes from the file cannot change the terminal or fill it:
// control bytes and bytes of 0x80 and above are escaped, and a quote is cut
// after 60 characters.
TEST_F(SettingsFile, ReportsEscapeAndCutWhatTheyQuote) {
    // 200,000 characters, far past the quote limit.
    const std::string long_key(200'000, 'k');
    const struct {
        std::string line;
        std::string report;  // after "path:2: "
    } cases[] = {
        {"full_screen = \x1B[31mred", "'\\x1B[31mred' is not a value of full_screen"},
        {"Sc\xC3\xA4le = 2", "[video] has no setting 'Sc\\xC3\\xA4le'"},
        {"scale = 2\x7F", "'2\\x7F' is not a value of scale"},
        {long_key + " = 1", "[video] has no setting '" + std::string(60, 'k') + "…'"},
        {"scale = " + std::string(59, '9') + "\x1B",
         "'" + std::string(59, '9') + "…' is not a value of scale"},
        {"smooth = " + std::string(60, 'y'), "'" + std::string(60, 'y') + "' is not a value of smooth"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.report);
        reports.clear();
        open_with("[video]\n" + c.line + "\n");
        EXPECT_EQ(reports, std::vector<std::string>{at(2) + c.report});
    }
    reports.clear();
    // The section name ends at the first ']', so it is just the ESC byte, quoted escaped, and the
    // trailing "c]" is ignored.
    open_with("[\x1B]c]\nscale = 1\n");
    EXPECT_EQ(reports, std::vector<std::string>{at(2) + "[\\x1B] has no setting 'scale'"});
}

TEST_F(SettingsFile, LongLinesAreReadAndSavedWhole) {
    // A comment line is a comment whatever its length, also when its tail
    // looks like a key line; line numbers count the file's lines.
    const std::string long_comment = "; " + std::string(5000, 'c') + " scale = 10";
    const std::string long_key = "SCALE=2 ;" + std::string(600, 'k');
    const std::string long_unknown = std::string(700, 'u') + " = 1";
    open_with("[video]\n" + long_comment + "\n" + long_key + "\n" + long_unknown + "\nwrong = 1");
    EXPECT_EQ(reports,
              (std::vector<std::string>{at(4) + "[video] has no setting '" + std::string(60, 'u') + "…'",
                                        at(5) + "[video] has no setting 'wrong'"}));
    EXPECT_EQ(settings.scale, 2.0);

    settings.scale = 4;
    settings_save();
    const std::string expected = "[video]\n" + long_comment + "\nscale = 4 ;" + std::string(600, 'k') + "\n" +
                                 long_unknown + "\nwrong = 1\n" + kFullScreenEntry + kSmoothEntry +
                                 kSoundSection;
    EXPECT_EQ(read(path), expected);
    settings_save();
    EXPECT_EQ(read(path), expected);
}

TEST_F(SettingsFile, LongKeyLineKeepsItsCommentAndAValueWithTextAfterItIsRejected) {
    // The 600 spaces between value and comment are trimmed, and the save keeps the comment behind
    // a single space.
    open_with("[sound]\nvolume=0" + std::string(600, ' ') + "; far\n");
    EXPECT_EQ(settings.volume, 0.0);
    settings.volume = 2;
    settings_save();
    EXPECT_EQ(read(path).rfind("[sound]\nvolume = 2 ; far\n", 0), 0u);

    reports.clear();
    settings = SETTINGS_DEFAULTS;
    // Text after the spaces makes the value invalid. The quote is cut at its first 60 characters.
    const std::string value = "0" + std::string(600, ' ') + "xyz";
    open_with("[sound]\nvolume=" + value + "\n");
    EXPECT_EQ(settings.volume, 1.0);
    EXPECT_EQ(reports,
              std::vector<std::string>{at(2) + "'" + value.substr(0, 60) + "…' is not a value of volume"});
}

TEST_F(SettingsFile, UnwritableFileIsReportedAndTheDefaultsStay) {
    // The folder does not exist, so nothing can be written.
    const std::string nowhere = file("no-such-folder/irnbell.ini");
    settings_open(nowhere.c_str());
    // The report names path + ".new", so writing goes through a sibling ".new" file. The text
    // after it is the system's error message.
    EXPECT_EQ(reports, std::vector<std::string>{nowhere + ": the settings cannot be written\n" + nowhere +
                                                ".new: No such file or directory"});
    EXPECT_EQ(settings.scale, 3.0);
    // Nothing was written or recorded, so there is no change to report.
    EXPECT_FALSE(settings_reread());
}

// Something that is not a readable settings file: reported with its reason,
// the defaults stay, and neither the start nor a later save (a hot key)
// writes over it.
TEST_F(SettingsFile, AFileThatCannotBeReadIsReportedAndNeverWrittenOver) {
    namespace fs = std::filesystem;
    // Each refusal gives a name (what), a way to build the bad path (make) and the expected reason
    // text.
    for (const auto& c : bad_files::text_file_refusals) {
        SCOPED_TRACE(c.what);
        fs::remove_all(path);
        ASSERT_TRUE(c.make(path));
        const auto kind = fs::status(path).type();
        reports.clear();
        settings = SETTINGS_DEFAULTS;
        // Set to 5 before opening, so the check below shows that a refused file leaves earlier
        // values in place.
        settings.scale = 5;
        settings_open(path.c_str());  // returns: a FIFO does not block
        ASSERT_EQ(reports.size(), 1u);
        EXPECT_EQ(reports[0], path + ": cannot be read\n" + c.reason +
                                  "; the settings are the defaults, and the file is left as it is");
        EXPECT_EQ(settings.scale, 5.0) << "the values from before stay";
        settings_save();
        ASSERT_EQ(reports.size(), 2u);
        EXPECT_EQ(reports[1], path + ": the settings cannot be written\nthe file cannot be read (" +
                                  c.reason + "), so it is left as it is");
        // The path keeps its kind, such as a folder or a FIFO, and no ".new" file is created
        // beside it.
        EXPECT_EQ(fs::status(path).type(), kind);
        EXPECT_FALSE(fs::exists(path + ".new"));
        EXPECT_FALSE(settings_reread());
        EXPECT_EQ(reports.size(), 2u) << "the 30-frame re-read does not say it again";
    }
    // The last refusal leaves a file of 16 << 20 plus 1 bytes, which is 16,777,217. Finding that
    // size after the saves shows it was not written over.
    EXPECT_EQ(fs::file_size(path), (16u << 20) + 1);
}

// A file that turns unreadable while the game runs (replaced by a folder, a
// FIFO or something huge) is reported once; the settings stay as they were.
TEST_F(SettingsFile, AFileThatTurnsUnreadableIsReportedOnceAndChangesNothing) {
    namespace fs = std::filesystem;
    for (const auto& c : bad_files::text_file_refusals) {
        SCOPED_TRACE(c.what);
        fs::remove_all(path);
        settings = SETTINGS_DEFAULTS;
        // Opened on a good file first, so the re-read has a recorded size and time to compare.
        open_with("[video]\nscale = 2\n");
        reports.clear();
        fs::remove(path);
        ASSERT_TRUE(c.make(path));
        // Returns false because nothing new was applied; the refusal is reported instead.
        EXPECT_FALSE(settings_reread());
        ASSERT_EQ(reports.size(), 1u);
        EXPECT_EQ(reports[0], path + ": cannot be read\n" + c.reason + "; the settings stay as they are");
        EXPECT_EQ(settings.scale, 2.0);
        EXPECT_FALSE(settings_reread());
        EXPECT_EQ(reports.size(), 1u) << "said once per change";
    }
}

// A file its owner may write but not read (mode 0200) keeps its lines.
TEST_F(SettingsFile, AWriteOnlyFileKeepsTheUsersLines) {
    const std::string text = "[video]\nscale = 7 ; mine\n";
    // The lambda reports through its return code rather than EXPECT, and the message below maps
    // each code to its failure.
    const int result = bad_files::as_ordinary_user(folder, [&] {
        write(path, text);
        // Owner write only, so opening fails with "Permission denied".
        std::filesystem::permissions(path, std::filesystem::perms::owner_write);
        settings_open(path.c_str());
        settings_save();
        if (settings.scale != 3.0) return 1;
        if (reports.size() != 2 || reports[0].rfind(path + ": cannot be read\nPermission denied", 0) != 0)
            return 2;
        // Read permission is restored so the test itself can read the file back.
        std::filesystem::permissions(
            path, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
        return read(path) == text ? 0 : 3;
    });
    EXPECT_EQ(result, 0) << "1: not the defaults, 2: not reported, 3: the file was written over";
}

TEST_F(SettingsFile, CarriageReturnsAreTrimmedAndLinesWithoutSenseAreKept) {
    // A trailing '\r' is trimmed before parsing, so "[broken\r" is still taken as a section
    // header.
    open_with("[video]\r\nscale = 6\r\njust words\r\n[broken\r\n");
    EXPECT_EQ(settings.scale, 6.0);
    EXPECT_EQ(reports,
              std::vector<std::string>{at(3) + "'just words' is not a setting line: write key = value"});
    settings_save();
    std::string saved = read(path);
    // The rewritten key line ends in a bare "\n", while kept lines keep "\r\n". The missing keys
    // go at the end of [video], ahead of "[broken".
    EXPECT_EQ(
        saved.rfind("[video]\r\nscale = 6\njust words\r\n" + kFullScreenEntry + kSmoothEntry + "[broken\r\n",
                    0),
        0u)
        << saved;
}

}  // namespace

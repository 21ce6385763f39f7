// Text banks, lookup by id and language, short forms, locale rules, and the
// text generator run on small bad catalogues.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "display/font.h"
#include "text/text_listing.h"
#include "text/text_store.h"
#include "text/texts.h"
#include "text_screen.h"
#include "texts_tool_paths.h"

using namespace vx;
namespace fs = std::filesystem;

namespace {

using Texts = TextScreen;

// A stored text takes its characters, a terminator and, if the sum is odd, one more zero: "OFF"
// takes 3 + 1 = 4 bytes, "NO" takes 2 + 1 + 1 = 4 and the empty text takes 2.
TEST_F(Texts, CopyFollowsTheEvenStorageRule) {
    struct Case {
        TextId id;
        const char* text;
        int copied;  // bytes written, terminator and extra zero included
    } cases[] = {{OFFTXT, "OFF", 4}, {POWERTIME5MINTXT, "5 min", 6}, {NOTXT, "NO", 4}, {NULLTXT, "", 2}};
    for (const Case& c : cases) {
        char buffer[16];
        // The 0x55 fill makes both faults visible: a zero that was not written, and a byte written
        // past the stored size.
        std::memset(buffer, 0x55, sizeof buffer);
        copy_text(buffer, sizeof buffer, c.id);
        EXPECT_STREQ(buffer, c.text);
        for (int i = int(std::strlen(c.text)); i < c.copied; ++i) EXPECT_EQ(buffer[i], 0) << c.text << " byte " << i;
        EXPECT_EQ(uint8_t(buffer[c.copied]), 0x55) << c.text << ": copied past its stored size";
    }
}

// Walks through all banks and language slots. ASSERT guards the offset checks so that the reads
// below do not use a position already known to be wrong.
TEST_F(Texts, EveryStoredTextStartsEvenAndHasAnEvenSize) {
    for (const TextBank& bank : TEXT_BANKS)
        for (int i = 0; i < bank.count; ++i)
            for (const TextRef& r : bank.records[i].slot) {
                ASSERT_EQ(r.offset % 2, 0u) << "text " << bank.first + i;
                // With the 1 cancelled on both sides this says offset + length < TEXT_STORE_SIZE,
                // so the terminator lies inside the store.
                ASSERT_LT(r.offset + r.length + 1, TEXT_STORE_SIZE + 1);
                EXPECT_EQ(TEXT_STORE[r.offset + r.length], 0) << "text " << bank.first + i;
                // Equal lengths mean there is no zero inside the text, where a reader of C strings
                // would stop early.
                EXPECT_EQ(std::strlen(reinterpret_cast<const char*>(TEXT_STORE + r.offset)), r.length);
                // An even length plus its terminator is odd, so a second zero is needed to let the
                // next text start at an even offset.
                if (r.length % 2 == 0) {
                    EXPECT_EQ(TEXT_STORE[r.offset + r.length + 1], 0);
                }
            }
}

// Both calls cut the text and still leave a terminator: 4 bytes hold "MAI" and a zero, and 12
// bytes hold the 3 present characters, 8 more and a zero.
TEST_F(Texts, CopyAndAppendAreCutToTheBuffer) {
    char small[4];
    std::memset(small, 0x55, sizeof small);
    copy_text(small, sizeof small, MAINMENUTXT);
    EXPECT_STREQ(small, "MAI");

    char buffer[12] = "NO:";
    append_text(buffer, sizeof buffer, MAINMENUTXT);
    EXPECT_STREQ(buffer, "NO:MAIN MEN");
    append_text(buffer, sizeof buffer, YESTXT);  // full already: unchanged
    EXPECT_STREQ(buffer, "NO:MAIN MEN");

    // No terminator lies within the array. The append must stay inside its three bytes and end the
    // string by overwriting the last one.
    char unterminated[3] = {'a', 'b', 'c'};
    append_text(unterminated, sizeof unterminated, YESTXT);
    EXPECT_EQ(unterminated[2], 0);
}

// Any index outside the text reads as zero, including -1 and positions beyond the terminator, so a
// caller can step through a text until it meets zero.
TEST_F(Texts, TextCharacterEndsWithZero) {
    int n = text_length(MAINMENUTXT);
    ASSERT_EQ(n, 9);
    EXPECT_EQ(text_char(MAINMENUTXT, 0), 'M');
    EXPECT_EQ(text_char(MAINMENUTXT, n - 1), 'U');
    EXPECT_EQ(text_char(MAINMENUTXT, n), 0);
    EXPECT_EQ(text_char(MAINMENUTXT, n + 1), 0);
    EXPECT_EQ(text_char(MAINMENUTXT, -1), 0);
}

// Probes the first and last id of the five banks and the ids just outside them. The name tells two
// cases apart: the ids of the 12000 bank exist with an empty name, while an absent id has a null
// name.
TEST_F(Texts, BanksAreChosenAtTheirEdges) {
    struct Case {
        TextId id;
        const char* name;
    } present[] = {{0, "NULLTXT"},        {811, "FOUNDTXT"},  {3000, "TEXT1TXT"},
                   {3542, "TEXT1ENDTXT"}, {6000, "TEXT2TXT"},    {6983, "TEXT2ENDTXT"},
                   {9000, "TEXT3TXT"},    {9144, "TEXT3ENDTXT"}, {12000, ""},
                   {12048, ""},           {MAINMENUTXT, "MAINMENUTXT"}, {LOSSTXT, "LOSSTXT"}};
    for (const Case& c : present) {
        EXPECT_TRUE(text_exists(c.id)) << c.id;
        ASSERT_NE(text_name(c.id), nullptr) << c.id;
        EXPECT_STREQ(text_name(c.id), c.name) << c.id;
    }
    for (TextId id : {812, 2999, 3543, 5999, 6984, 8999, 9145, 11999, 12049, 65535}) {
        EXPECT_FALSE(text_exists(id)) << id;
        EXPECT_EQ(text_name(id), nullptr) << id;
        // An absent id still yields an empty string rather than null, so its text can be used
        // without a check.
        EXPECT_STREQ(text_ptr(id), "") << id;
        EXPECT_EQ(text_length(id), 0) << id;
        EXPECT_EQ(text_char(id, 0), 0) << id;
        // The buffer starts filled, so an empty result proves that copying an absent id writes a
        // terminator instead of leaving the old content.
        char buffer[4] = "xyz";
        copy_text(buffer, sizeof buffer, id);
        EXPECT_STREQ(buffer, "") << id;
    }
    EXPECT_STREQ(text_ptr(MAINMENUTXT), "MAIN MENU");
    // A slot number outside the four stored languages gives an empty text here. Drawing with slot
    // 4 selected behaves differently and shows English.
    EXPECT_STREQ(text_ptr_in(MAINMENUTXT, 4), "");
    EXPECT_STREQ(text_ptr_in(MAINMENUTXT, -1), "");
    EXPECT_STREQ(text_ptr(SELOSSTXT), "SINGLE-ENDED LOSS");
}

// Screen bytes as UTF-8: Latin-1, or code page 1251 letters for Russian.
std::string utf8(const char* text, bool cyrillic) {
    std::string out;
    for (const char* p = text; *p; ++p) {
        auto c = uint32_t(uint8_t(*p));
        // Bytes 0xC0 to 0xFF of code page 1251 are the letters U+0410 to U+044F in the same order,
        // so a fixed shift is enough.
        if (c >= 192 && cyrillic) c = 0x410 + (c - 192);
        if (c < 0x80) {
            out += char(c);
        } else {
            // Two bytes suffice, as the largest code here is 0x44F, below the limit of 0x800. For
            // example 0x410 becomes 0xD0 0x90.
            out += char(0xC0 | (c >> 6));
            out += char(0x80 | (c & 0x3F));
        }
    }
    return out;
}

TEST_F(Texts, TranslationsReachDrawText) {
    EXPECT_STREQ(text_ptr_in(MAINMENUTXT, LANG_EN), "MAIN MENU");
    for (int s : {0, 1, 2, 3, 4}) {  // slot 4: never chosen, reads English
        // Starts afresh for each language, because runs() is compared with exactly one drawn text.
        SetUp();
        slot(s);
        int stored = s == 4 ? LANG_EN : s;
        if (stored != LANG_EN) {
            // Without this check a missing translation would pass unnoticed, since it falls back
            // to English and the drawing would match it.
            EXPECT_STRNE(text_ptr_in(MAINMENUTXT, stored), "MAIN MENU") << "no translation in " << s;
        }
        set_cursor(10, 50);
        draw_text(MAINMENUTXT);
        EXPECT_EQ(runs(), utf8(text_ptr_in(MAINMENUTXT, stored), s == LANG_RU) + "@10,50 ") << s;
        // The width by id must be measured on the translated text, as the aligned drawing calls
        // depend on it.
        EXPECT_EQ(text_width(MAINMENUTXT), string_width(text_ptr_in(MAINMENUTXT, stored)));
    }
}

// The cursor marks the right edge for one call and the middle for the other, so the runs start at
// 200 - w and 100 - w / 2, with the half width rounded down.
TEST_F(Texts, AlignedDrawingByIdUsesTheCursor) {
    int w = text_width(MAINMENUTXT);
    set_cursor(200, 50);
    draw_text_right(MAINMENUTXT);
    set_cursor(100, 80);
    draw_text_centred(MAINMENUTXT);
    std::vector<TextRun> runs = readback_visible();
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].x, 200 - w);
    EXPECT_EQ(runs[1].x, 100 - w / 2);
}

// A text without a short form answers its own id, and so does a short form itself, so applying the
// function twice changes nothing.
TEST_F(Texts, ShortForms) {
    struct Case {
        TextId id, expected;
    } cases[] = {{LOSSTXT, LOSSTXTS},
                 {MAINMENUTXT, MAINMENUTXT},
                 {RETURNLOSSTXT, RETURNLOSSTXTS},
                 {SELOSSTXT, SELOSSTXTS},
                 {LOSSTXTS, LOSSTXTS},
                 {0, 0}};
    for (const Case& c : cases) EXPECT_EQ(short_form(c.id), c.expected) << c.id;
    EXPECT_STREQ(text_ptr(short_form(SELOSSTXT)), "S-E LOSS");
}

// The first two letters decide, in either case, provided the string ends there or a separator such
// as _, - or @ follows. "deu" is therefore not German. English, unknown, empty and null locales
// all answer 0.
TEST_F(Texts, LanguageFromLocale) {
    struct Case {
        const char* locale;
        TextId language;
    } cases[] = {{"ru", RUSSIANTXT},     {"de", GERMANTXT}, {"it", ITALIANTXT},      {"de_AT.UTF-8", GERMANTXT},
                 {"it-CH", ITALIANTXT},  {"RU", RUSSIANTXT}, {"ru@cyrillic", RUSSIANTXT}, {"en", 0},
                 {"en_US.UTF-8", 0},     {"fr", 0},         {"C", 0},                {"", 0},
                 {"deu", 0},             {"d", 0},          {nullptr, 0}};
    for (const Case& c : cases) EXPECT_EQ(language_for_locale(c.locale), c.language) << (c.locale ? c.locale : "null");
}

TEST_F(Texts, ListingEscapesAsTheCatalogue) {
    EXPECT_EQ(language_slot_of_code("de"), LANG_DE);
    EXPECT_EQ(language_slot_of_code("xx"), -1);
    std::string en = text_listing(LANG_EN);
    EXPECT_NE(en.find("198\tMAINMENUTXT\tMAIN MENU\n"), std::string::npos);
    // A lone space is written as an escape so that it remains visible and is not lost as trailing
    // blank in the listing.
    EXPECT_NE(en.find("1\tSPACETXT\t\\x20\n"), std::string::npos);
    EXPECT_NE(en.find("753\tPVEQUTXT\tV\\x02=\n"), std::string::npos);
    // The ids of the last bank have no names, and a dash keeps the name column filled.
    EXPECT_NE(en.find("12000\t-\t"), std::string::npos);
    for (int slot : {LANG_RU, LANG_DE}) {
        std::string line = "198\tMAINMENUTXT\t" + utf8(text_ptr_in(MAINMENUTXT, slot), slot == LANG_RU) + "\n";
        EXPECT_NE(text_listing(slot).find(line), std::string::npos) << line;
    }
    size_t lines = 0;
    for (char c : en) lines += c == '\n';
    // One line per id over the five banks, 2533 in all. A line break inside a text has to be
    // escaped, or the count would be higher.
    EXPECT_EQ(lines, 812u + 543u + 984u + 145u + 49u);
}

// ---------------------------------------------------------------- the generator

// A copy of the real catalogue and translations in a scratch directory,
// changed by a test and run through the generator.
class Generator : public ::testing::Test {
protected:
    fs::path dir;

    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("vx_texts_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Several tests call SetUp() again within a loop, so whatever the previous round edited or
        // generated must go before the copy.
        fs::remove_all(dir);
        fs::create_directories(dir);
        for (const char* f : {"bank0.txt", "bank3000.txt", "bank6000.txt", "bank9000.txt", "bank12000.txt", "ru.po",
                              "de.po", "it.po"})
            fs::copy_file(fs::path(VX_TEXTS_DIR) / f, dir / f);
    }
    void TearDown() override { fs::remove_all(dir); }

    // Returns the file's bytes unchanged. A file that cannot be opened gives an empty string, so a
    // later search in it fails.
    std::string read(const std::string& file) const {
        std::ifstream f(dir / file, std::ios::binary);
        std::stringstream ss;
        ss << f.rdbuf();
        return ss.str();
    }
    void write(const std::string& file, const std::string& content) const {
        std::ofstream(dir / file, std::ios::binary) << content;
    }
    // Replaces the line starting with `start` (a whole line) by `line`.
    void replace_line(const std::string& file, const std::string& start, const std::string& line) const {
        std::string s = read(file);
        // The leading line break ties the match to the start of a line: "5\t" alone would also be
        // found inside "15\t". The first line of a file can therefore not be replaced this way.
        size_t at = s.find("\n" + start);
        ASSERT_NE(at, std::string::npos) << start;
        size_t end = s.find('\n', at + 1);
        // The line breaks on both sides stay in place. If the last line has none, the count runs
        // past the end and replace() stops at the end of the string.
        s.replace(at + 1, end - at - 1, line);
        write(file, s);
    }
    void append(const std::string& file, const std::string& text) const { write(file, read(file) + text); }
    // Drops the PO entry of ctx, comments and flags included, when there is one.
    void remove_entry(const std::string& file, const std::string& ctx) const {
        std::string s = read(file);
        size_t at = s.find("\nmsgctxt \"" + ctx + "\"\n");
        if (at == std::string::npos) return;
        // Entries are separated by blank lines, so the entry is taken from the blank line before
        // its msgctxt to the next one, which includes comments and flags standing above it.
        size_t start = s.rfind("\n\n", at);
        start = start == std::string::npos ? 0 : start + 2;
        size_t end = s.find("\n\n", at);
        s.erase(start, end == std::string::npos ? std::string::npos : end + 2 - start);
        write(file, s);
    }
    // Replaces the PO entry of ctx by one with the given strings.
    void set_entry(const std::string& file, const std::string& ctx, const std::string& msgid, const std::string& msgstr,
                   bool fuzzy = false) const {
        // The old entry goes first so that the context does not occur twice. The strings are
        // inserted as given, so any quote or backslash must already be escaped for PO.
        remove_entry(file, ctx);
        append(file, std::string("\n") + (fuzzy ? "#, fuzzy\n" : "") + "msgctxt \"" + ctx + "\"\nmsgid \"" + msgid +
                         "\"\nmsgstr \"" + msgstr + "\"\n");
    }

    // Runs a tool; answers its exit code, its messages in *output.
    int run(const char* tool, const std::string& args, std::string* output) const {
        // Paths are quoted against spaces, and error output is merged so that the messages can be
        // searched. The result is -1 if the tool could not be started or did not exit normally.
        std::string cmd = std::string("\"") + VX_PYTHON + "\" \"" + tool + "\" " + args + " 2>&1";
        FILE* p = ::popen(cmd.c_str(), "r");
        if (!p) return -1;
        char buf[4096];
        output->clear();
        size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) output->append(buf, n);
        int status = ::pclose(p);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    int generate(std::string* output) const {
        // The output goes below the scratch directory, so SetUp() and TearDown() clear it along
        // with the copies.
        return run(VX_GEN_TEXTS, "--data \"" + dir.string() + "\" --out \"" + (dir / "out").string() + "\"", output);
    }

    // The byte store of the generated tables.
    std::string store() const {
        std::string src = read("out/texts_data.cpp");
        size_t at = src.find("TEXT_STORE[");
        size_t open = src.find('{', at), close = src.find("};", at);
        std::string bytes;
        std::stringstream ss(src.substr(open + 1, close - open - 1));
        std::string item;
        while (std::getline(ss, item, ',')) {
            // Skips line breaks and blanks before the number. A piece without a digit, as after a
            // trailing comma, adds no byte.
            size_t digit = item.find_first_of("0123456789");
            if (digit != std::string::npos) bytes += char(std::stoi(item.substr(digit)));
        }
        return bytes;
    }
    // The generated record of id: (offset, length) of its four slots.
    std::vector<std::pair<size_t, size_t>> record(int id) const {
        std::string src = read("out/texts_data.cpp");
        // The record is found by the id in its trailing comment. The blank after the number keeps
        // id 19 from matching the line of 198.
        size_t at = src.find("},  // " + std::to_string(id) + " ");
        size_t start = src.rfind("\n", at) + 1;
        std::vector<std::pair<size_t, size_t>> slots;
        unsigned long o = 0, l = 0;
        const char* p = src.c_str() + start;
        // Tries every opening brace before that comment. The record's outer brace is not followed
        // by a number, so the scan fails there and moves on to the slots.
        while ((p = std::strchr(p, '{')) && p < src.c_str() + at) {
            if (std::sscanf(p, "{%lu, %lu}", &o, &l) == 2) slots.emplace_back(o, l);
            ++p;
        }
        return slots;
    }
    std::string slot_text(int id, int slot) const {
        // The question mark stands for a record that was not read as four slots and makes the
        // comparison in the caller fail visibly.
        auto r = record(id);
        return r.size() == 4 ? store().substr(r[size_t(slot)].first, r[size_t(slot)].second) : "?";
    }
};

// Proves that the unedited copies build, which the fault tests rely on when they blame their
// single edit for a failure.
TEST_F(Generator, TheRealCatalogueBuilds) {
    std::string out;
    ASSERT_EQ(generate(&out), 0) << out;
    EXPECT_NE(read("out/text_ids.h").find("constexpr TextId MAINMENUTXT = 198;"), std::string::npos);
    EXPECT_EQ(slot_text(MAINMENUTXT, LANG_EN), "MAIN MENU");
}

TEST_F(Generator, FatalFaultsNameTheText) {
    struct Case {
        const char* what;
        const char* file;
        const char* line_start;  // the line replaced; nullptr: `line` is appended
        const char* line;
        const char* named;  // in the message
    } cases[] = {
        {"duplicated name", "bank0.txt", "5\t", "5\tMEASMODETXT\t", "MEASMODETXT"},
        {"invalid name", "bank0.txt", "5\t", "5\tBRIDGE VOLTAGE\t", "BRIDGE VOLTAGE"},
        {"missing name", "bank0.txt", "5\t", "5\t\t", "text 5"},
        {"unencodable English", "bank0.txt", "3\t", "3\tMEASMODETXT\tMODE \xE2\x89\xA4 3", "MEASMODETXT"},
        {"unknown escape", "bank0.txt", "3\t", "3\tMEASMODETXT\tMODE\\q", "MEASMODETXT"},
        {"raw tab", "bank0.txt", "3\t", "3\tMEASMODETXT\tA\tB", "MEASMODETXT"},
        {"over-long direct text", "bank6000.txt", "6020\t", nullptr, "LOSSTXT"},
        {"missing id", "bank0.txt", "5\t", "# gone", "5"},
        {"id out of its bank", "bank0.txt", nullptr, "900\tNEWTXT\tX\n", "NEWTXT"},
        {"id twice", "bank0.txt", nullptr, "5\tOTHERTXT\tX\n", "OTHERTXT"},
    };
    for (const Case& c : cases) {
        SetUp();
        // A null line stands for the over-long LOSSTXT, which is built here: 127 bytes, one more
        // than the 126 a directly drawn text may have.
        std::string line = c.line ? c.line : "6020\tLOSSTXT\t" + std::string(127, 'A');
        if (c.line_start)
            replace_line(c.file, c.line_start, line);
        else
            append(c.file, line);
        std::string out;
        EXPECT_EQ(generate(&out), 1) << c.what << "\n" << out;
        EXPECT_NE(out.find("error"), std::string::npos) << c.what << "\n" << out;
        EXPECT_NE(out.find(c.named), std::string::npos) << c.what << ": " << c.named << " not named\n" << out;
        // A refused catalogue must leave no table behind that a build could pick up.
        EXPECT_FALSE(fs::exists(dir / "out" / "texts_data.cpp")) << c.what;
        TearDown();
    }
}

// The same English text gets a different faulty translation each time. The limits depend on the
// language: a letter valid in Latin-1 is refused for Russian, and an arrow is refused for German.
TEST_F(Generator, FatalTranslationsNameTheText) {
    struct Case {
        const char* what;
        const char* file;
        std::string msgstr;
    } cases[] = {
        {"unencodable Russian", "ru.po", "T\xC3\xBC"},  // a Latin-1 letter has no place in code page 1251
        {"unencodable German", "de.po", "\xE2\x86\x92 TDR"},
        {"over-long German", "de.po", std::string(127, 'B')},
    };
    for (const Case& c : cases) {
        SetUp();
        set_entry(c.file, "TDRTXT", "TDR", c.msgstr);
        std::string out;
        EXPECT_EQ(generate(&out), 1) << c.what << "\n" << out;
        EXPECT_NE(out.find("TDRTXT"), std::string::npos) << c.what << "\n" << out;
        TearDown();
    }
    // The last round of the loop removed the directory, so the copies have to be made again for
    // the passing case.
    SetUp();
    set_entry("ru.po", "TDRTXT", "TDR", "\xD1\x91\xD0\x81 \xC2\xB5s");  // yo written as ye, the micro symbol
    std::string out;
    EXPECT_EQ(generate(&out), 0) << out;
    // The letters are stored as 0xE5 and 0xC5, and the micro symbol as 0x80. The appended zero
    // makes the match reach the end of the stored text, so nothing may follow the "s".
    EXPECT_NE(store().find(std::string("\xE5\xC5 \x80s") + '\0'), std::string::npos);
}

TEST_F(Generator, LongHelpTextsAndExactLimitPass) {
    // Exactly 126 bytes is accepted, the other side of the 127-byte case refused above.
    replace_line("bank6000.txt", "6020\t", "6020\tLOSSTXT\t" + std::string(126, 'A'));
    // Help texts are not bound by that limit: 900 bytes pass.
    replace_line("bank6000.txt", "6852\t", "6852\tPARLOSSHLP2\t" + std::string(900, 'h'));
    // A continuation line is appended as it stands.
    replace_line("bank12000.txt", "12005\t", "12005\t-\tLong\\nhelp \n\t\t" + std::string(500, 'p'));
    std::string out;
    EXPECT_EQ(generate(&out), 0) << out;
    // The escape became a real line break, whereas the break in the catalogue, its two tabs and
    // the blank before it left nothing between "help" and the continuation.
    EXPECT_NE(store().find("Long\nhelp" + std::string(500, 'p')), std::string::npos);
}

TEST_F(Generator, TranslationsAndTheirFallbacks) {
    // The English text itself holds a Latin-1 letter, which is what the folding check at the end
    // needs.
    replace_line("bank0.txt", "169\t", "169\tVOLLPEGEFULLTTXT\tVollPEgef\xC3\xBCllt");
    set_entry("de.po", "YESTXT", "YES", "JA");
    set_entry("it.po", "NOTXT", "NO", "NO");
    set_entry("de.po", "LANGUAGETXT", "LANGUAGE", "SPRACHE");
    remove_entry("de.po", "MAINMENUTXT");                        // missing
    set_entry("it.po", "MAINMENUTXT", "MAIN MENU", "");           // empty
    set_entry("ru.po", "MAINMENUTXT", "MAIN MENU", "\xD0\x93", true);  // fuzzy
    set_entry("de.po", "TDRTXT", "TDR OLD", "ZDR");                // msgid no longer the English text
    remove_entry("ru.po", "VOLLPEGEFULLTTXT");
    remove_entry("de.po", "VOLLPEGEFULLTTXT");
    // A context that no text bears is reported but does not fail the build, unlike a translation
    // that cannot be encoded.
    append("de.po", "\nmsgctxt \"NOSUCHTXT\"\nmsgid \"X\"\nmsgstr \"Y\"\n");
    std::string out;
    ASSERT_EQ(generate(&out), 0) << out;
    EXPECT_NE(out.find("NOSUCHTXT"), std::string::npos) << "unknown name not reported\n" << out;
    EXPECT_NE(out.find("TDRTXT"), std::string::npos) << "stale msgid not reported\n" << out;

    EXPECT_EQ(slot_text(YESTXT, LANG_DE), "JA");
    auto main_menu = record(MAINMENUTXT), tdr = record(TDRTXT), no = record(NOTXT);
    ASSERT_EQ(main_menu.size(), 4u);
    // Missing, empty and fuzzy entries all fall back to English. Comparing offset and length shows
    // that the slots point at the same bytes and not at a copy.
    for (int s : {LANG_RU, LANG_DE, LANG_IT}) EXPECT_EQ(main_menu[size_t(s)], main_menu[0]) << s;
    // The msgid "TDR OLD" differs from the current English text, so "ZDR" is set aside although it
    // is not marked fuzzy.
    EXPECT_EQ(tdr[LANG_DE], tdr[LANG_EN]);
    EXPECT_EQ(no[LANG_IT], no[LANG_EN]);  // equal texts share their bytes
    // Untranslated Latin-1 letters would show as Cyrillic letters: folded to ASCII for Russian only.
    EXPECT_EQ(slot_text(VOLLPEGEFULLTTXT, LANG_DE), "VollPEgef\xFCllt");
    EXPECT_EQ(slot_text(VOLLPEGEFULLTTXT, LANG_RU), "VollPEgefullt");
}

// Covers the four outcomes of a merge: a changed English text turns its translation fuzzy, an
// unchanged one is kept, an emptied one loses its entry and a new one gets an empty msgstr.
TEST_F(Generator, PoSyncMergesLikeMsgmerge) {
    write("de.po",
          "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n\n"
          "# checked by Anna\nmsgctxt \"MAINMENUTXT\"\nmsgid \"MAIN MENU\"\nmsgstr \"HAUPTMEN\xC3\x9C\"\n\n"
          "msgctxt \"DELETETXT\"\nmsgid \"DELETE\"\nmsgstr \"L\xC3\x96SCHEN\"\n\n"
          "msgctxt \"YESTXT\"\nmsgid \"YES\"\nmsgstr \"JA\"\n");
    // MAINMENUTXT changes its English text, DELETETXT loses it, TIMETXT is new.
    replace_line("bank0.txt", "198\t", "198\tMAINMENUTXT\tMAIN MENU 2");
    replace_line("bank0.txt", "236\t", "236\tDELETETXT\t");
    replace_line("bank0.txt", "223\t", "223\tTIMETXT\tTIME OF THE TEST");
    std::string out;
    ASSERT_EQ(run(VX_PO_SYNC, "--data \"" + dir.string() + "\" de", &out), 0) << out;
    std::string de = read("de.po");
    // The translation survives but is marked for checking: the translator's comment stays on top,
    // the former English text is kept on the "#|" line and msgid carries the new one.
    EXPECT_NE(de.find("# checked by Anna\n#. id 198, drawn directly: at most 126 bytes\n#, fuzzy\n#| msgid \"MAIN MENU\"\n"
                      "msgctxt \"MAINMENUTXT\"\nmsgid \"MAIN MENU 2\"\nmsgstr \"HAUPTMENÜ\"\n"),
              std::string::npos)
        << de.substr(0, 2000);
    EXPECT_NE(de.find("msgctxt \"YESTXT\"\nmsgid \"YES\"\nmsgstr \"JA\"\n"), std::string::npos);
    EXPECT_EQ(de.find("\"DELETETXT\""), std::string::npos);
    EXPECT_NE(de.find("msgctxt \"TIMETXT\"\nmsgid \"TIME OF THE TEST\"\nmsgstr \"\"\n"), std::string::npos);
    // Synced again: nothing changes.
    ASSERT_EQ(run(VX_PO_SYNC, "--data \"" + dir.string() + "\" de", &out), 0) << out;
    // Running the tool twice must give the same bytes, otherwise notes or flags would pile up with
    // each run.
    EXPECT_EQ(read("de.po"), de);
    // The fuzzy translation is not used.
    ASSERT_EQ(generate(&out), 0) << out;
    auto main_menu = record(MAINMENUTXT);
    ASSERT_EQ(main_menu.size(), 4u);
    // The German slot shows the new English text until the fuzzy mark is cleared, while YESTXT,
    // untouched by the merge, still reads "JA".
    EXPECT_EQ(main_menu[LANG_DE], main_menu[LANG_EN]);
    EXPECT_EQ(slot_text(YESTXT, LANG_DE), "JA");
}

}  // namespace

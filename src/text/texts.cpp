#include "text/texts.h"

#include <cstring>

#include "display/font.h"
#include "text/language.h"
#include "text/text_store.h"

namespace vx {

namespace {

// The bank by comparison, the record by the offset from its first id.
int bank_of(TextId id) { return id >= 12000 ? 4 : id >= 9000 ? 3 : id >= 6000 ? 2 : id < 3000 ? 0 : 1; }

const TextRecord* find_record(TextId id) {
    const TextBank& b = TEXT_BANKS[bank_of(id)];
    if (id < b.first || id - b.first >= b.count) return nullptr;
    return &b.records[id - b.first];
}

// Slot 4 (present in the fonts, never selected) reads as English.
int current_slot() {
    int slot = language_slot();
    return slot >= 0 && slot < TEXT_SLOTS ? slot : 0;
}

// The empty text: what ids without a text (and slots outside 0..3) answer.
const uint8_t EMPTY[2] = {0, 0};

// A stored text: its bytes, terminator and the extra zero of an even length included.
struct Stored {
    const uint8_t* bytes;
    uint32_t length;
};

Stored stored_text(TextId id, int slot) {
    const TextRecord* r = find_record(id);
    if (!r || slot < 0 || slot >= TEXT_SLOTS) return Stored{EMPTY, 0};
    return Stored{TEXT_STORE + r->slot[slot].offset, r->slot[slot].length};
}

}  // namespace

bool text_exists(TextId id) { return find_record(id) != nullptr; }

const char* text_name(TextId id) {
    if (!find_record(id)) return nullptr;
    const TextBank& b = TEXT_BANKS[bank_of(id)];
    return b.names[id - b.first];
}

const char* text_ptr_in(TextId id, int slot) { return reinterpret_cast<const char*>(stored_text(id, slot).bytes); }

int text_length_in(TextId id, int slot) { return int(stored_text(id, slot).length); }

const char* text_ptr(TextId id) { return text_ptr_in(id, current_slot()); }

int text_length(TextId id) { return text_length_in(id, current_slot()); }

uint8_t text_char(TextId id, int index) {
    Stored t = stored_text(id, current_slot());
    if (index < 0 || uint32_t(index) >= t.length) return 0;
    return t.bytes[index];
}

void copy_text(char* buffer, int size, TextId id) {
    if (!buffer || size <= 0) return;
    Stored t = stored_text(id, current_slot());
    // The stored size: the terminator, plus a second zero when the length is even.
    uint32_t stored = t.length + (t.length % 2 == 0 ? 2 : 1);
    if (stored <= uint32_t(size)) {
        std::memcpy(buffer, t.bytes, stored);
    } else {
        std::memcpy(buffer, t.bytes, size_t(size) - 1);
        buffer[size - 1] = 0;
    }
}

void append_text(char* buffer, int size, TextId id) {
    if (!buffer || size <= 0) return;
    size_t used = strnlen(buffer, size_t(size));
    if (used >= size_t(size)) {
        buffer[size - 1] = 0;
        return;
    }
    copy_text(buffer + used, size - int(used), id);
}

// Runs a string operation on the text copied into a 128-byte buffer.
template <class Op>
static auto through_buffer(TextId id, Op op) {
    char buffer[TEXT_BUFFER];
    copy_text(buffer, TEXT_BUFFER, id);
    return op(buffer);
}

void draw_text(TextId id) { through_buffer(id, draw_string); }
void draw_text_right(TextId id) { through_buffer(id, draw_string_right); }
void draw_text_centred(TextId id) { through_buffer(id, draw_string_centred); }
int text_width(TextId id) { return through_buffer(id, string_width); }

// Names too long for narrow fields and their short forms, ended by 0.
static const TextId SHORT_FORMS[][2] = {
    {RETURNLOSSTXT, RETURNLOSSTXTS},
    {BALANCETXT, BALANCETXTS},
    {SPECTRUMTXT, SPECTRUMTXTS},
    {AUTOMATICTESTTXT, AUTOMATICTESTTXTS},
    {MEASMODETXT, MEASMODETXTS},
    {LOSSTXT, LOSSTXTS},
    {LOSSNEXTTXT, LOSSNEXTTXTS},
    {TRANSRECTXT, TRANSRECTXTS},
    {RECEIVINGTXT, RECEIVINGTXTS},
    {WBRECEIVERTXT, WBRECEIVERTXTS},
    {WIDEBANDNOISETXT, WIDEBANDNOISETXTS},
    {NOISEWITHTONETXT, NOISEWITHTONETXTS},
    {IMPULSIVENOISETXT, IMPULSIVENOISETXTS},
    {INTERRUPTIONTXT, INTERRUPTIONTXTS},
    {GROUPDELAYTXT, GROUPDELAYTXTS},
    {PHASEJITTERTXT, PHASEJITTERTXTS},
    {EVENTSTXT, EVENTSTXTS},
    {SELOSSTXT, SELOSSTXTS},
    {CABLEDIAMETERTXT, CABLEDIAMETERTXTS},  // the user cables' column head
    {0, 0},
};

TextId short_form(TextId id) {
    for (int i = 0; SHORT_FORMS[i][0] != 0; ++i)
        if (SHORT_FORMS[i][0] == id) return SHORT_FORMS[i][1];
    return id;
}

TextId language_for_locale(const char* locale) {
    if (!locale) return 0;
    // The primary language: the letters before "_", "-", "." or "@".
    char lang[4] = {};
    int n = 0;
    for (const char* p = locale; *p && *p != '_' && *p != '-' && *p != '.' && *p != '@'; ++p) {
        if (n == 3) return 0;
        char c = *p;
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
        lang[n++] = c;
    }
    if (std::strcmp(lang, "ru") == 0) return RUSSIANTXT;
    if (std::strcmp(lang, "de") == 0) return GERMANTXT;
    if (std::strcmp(lang, "it") == 0) return ITALIANTXT;
    return 0;
}

}  // namespace vx

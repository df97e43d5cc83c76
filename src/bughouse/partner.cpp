#include "bughouse/partner.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "board/position.h"
#include "board/rules.h"
#include "board/setup.h"
#include "board/values.h"
#include "board/text.h"

int32_t go_fast = 0;
int32_t partner_dead = 0;
int32_t piece_wait = 0;
int32_t partner_sit = 0;
int32_t own_sit = SIT_NONE;
int32_t sit_refused = 0;
int32_t standing_level[2][LETTER_GROUPS] = {};
PartnerClocks partner_clocks = {PARTNER_CLOCK_UNKNOWN, PARTNER_CLOCK_UNKNOWN, 0};

namespace {

bool contains(const char* t, const char* word) { return std::strstr(t, word) != nullptr; }

struct Level {
    const char* marker;
    int32_t value;
    const char* text;
};

// Longest marker first: "+++" also contains "++" and "+".
constexpr Level want_levels[3] = {
    {"+++", 50000, "mates"},
    {"++", 300, "is VERY good (ptell me 'x' to play normal again)"},
    {"+", 100, "is good (ptell me 'x' to play normal again)"},
};
constexpr Level avoid_levels[3] = {
    {"---", 50000, "mates you (ptell me 'x' when it no longer mates you)"},
    {"--", 300, "is VERY bad (ptell me 'x' when it is no longer bad)"},
    {"-", 100, "is bad (ptell me 'x' when it is no longer bad)"},
};

// A trade command has no level; its letter replies carry this text, whose
// line end leaves an empty line after each of them.
constexpr const char* trade_level_text = "is...uh...what did you say?\n";

// Pieces as White codes; the Black code is one more. PC_FRAME ends a list.
struct Group {
    char letter;
    const char* name;
    int32_t pieces[4];
};

constexpr Group groups[LETTER_GROUPS] = {
    {'n', "Knight", {PC_WN, PC_FRAME}},
    {'b', "Bishop", {PC_WB, PC_WQ, PC_FRAME}},
    {'r', "Rook", {PC_WR, PC_WQ, PC_FRAME}},
    {'q', "Queen", {PC_WQ, PC_FRAME}},
    {'p', "Pawn", {PC_WP, PC_WQ, PC_WB, PC_FRAME}},
    {'d', "Diagonal", {PC_WP, PC_WB, PC_WQ, PC_FRAME}},
    {'h', "Heavy", {PC_WR, PC_WQ, PC_FRAME}},
};

struct TradeStep {
    int32_t piece;  // White code
    int32_t amount;
};

constexpr TradeStep good_trade[5] = {{PC_WP, 25}, {PC_WN, 50}, {PC_WB, 50}, {PC_WR, 50}, {PC_WQ, 100}};
constexpr TradeStep bad_trade[5] = {{PC_WP, 20}, {PC_WN, 50}, {PC_WB, 50}, {PC_WR, 50}, {PC_WQ, 100}};

// Which colour's entries a command changes, and the sign that moves them
// away from zero (White values are positive, Black ones negative).
struct Colour {
    int32_t offset;  // 0 White, 1 Black: added to a White code
    int32_t sign;
};

constexpr Colour colour_of(int32_t white) { return white ? Colour{0, 1} : Colour{1, -1}; }

void shift_for_trade(const TradeStep (&steps)[5], Colour c) {
    for (const TradeStep& s : steps) hand_value[s.piece + c.offset] += c.sign * s.amount;
}

// Sets every entry of a letter group of one colour to its default moved
// away from zero by the level, and notes the level as standing.
void set_group(int gi, int32_t value, Colour c) {
    for (const int32_t* p = groups[gi].pieces; *p != PC_FRAME; ++p) {
        const int32_t code = *p + c.offset;
        hand_value[code] = hand_value_default[code] + c.sign * value;
    }
    standing_level[c.offset][gi] = value;
}

// Shared by "+" and "-": only the levels, the trade table, the trade reply
// and the colour differ.
void value_command(const char* t, const Level (&levels)[3], const TradeStep (&trade)[5], const char* trade_reply,
                   Colour c) {
    int32_t value = 0;
    const char* level_text = trade_level_text;
    if (contains(t, "trade") || std::strpbrk(t, "nbprqdh") == nullptr) {
        shift_for_trade(trade, c);
        std::printf("%s", trade_reply);
    } else {
        for (const Level& l : levels)
            if (contains(t, l.marker)) {
                value = l.value;
                level_text = l.text;
                break;
            }
    }
    // Letters are looked for in the whole text, even after a trade, so the
    // word "trade" itself resets the rook and diagonal groups.
    for (int gi = 0; gi < LETTER_GROUPS; ++gi) {
        const Group& g = groups[gi];
        if (std::strchr(t, g.letter) == nullptr) continue;
        set_group(gi, value, c);
        std::printf("tellics ptell Ok, %s %s\n", g.name, level_text);
    }
}

bool group_has(const Group& g, int32_t white_code) {
    for (const int32_t* p = g.pieces; *p != PC_FRAME; ++p)
        if (*p == white_code) return true;
    return false;
}

// The strongest standing level among the groups that hold a piece.
int32_t standing_for(int32_t white_code, Colour c) {
    int32_t level = 0;
    for (int gi = 0; gi < LETTER_GROUPS; ++gi)
        if (group_has(groups[gi], white_code) && standing_level[c.offset][gi] > level)
            level = standing_level[c.offset][gi];
    return level;
}

// "n doesn't mate me anymore" takes back that one warning: its pieces fall
// back to what the warnings still standing give them (their defaults when
// none does), so one withdrawal cannot erase the others. False when the
// text names no letter group.
bool withdraw_warning(const char* t) {
    if (t[0] == '\0' || t[1] != ' ') return false;
    int gi = 0;
    while (gi < LETTER_GROUPS && groups[gi].letter != t[0]) ++gi;
    if (gi == LETTER_GROUPS) return false;
    const Colour c = colour_of(!engine_side);
    standing_level[c.offset][gi] = 0;
    for (const int32_t* p = groups[gi].pieces; *p != PC_FRAME; ++p)
        hand_value[*p + c.offset] = hand_value_default[*p + c.offset] + c.sign * standing_for(*p, c);
    std::printf("tellics ptell Ok, %s no longer mates you\n", groups[gi].name);
    return true;
}

// The partner is mating: every piece its opponent could still get from this
// board counts as a very bad one to lose. Set, not added, so the line the
// partner repeats after each of its moves changes nothing more.
constexpr int32_t GIVE_NO_PIECES_LEVEL = 300;
// The first five groups of the table name one kind of piece each.
constexpr int PIECE_KIND_GROUPS = 5;

void give_no_pieces() {
    const Colour c = colour_of(!engine_side);
    for (int gi = 0; gi < PIECE_KIND_GROUPS; ++gi) set_group(gi, GIVE_NO_PIECES_LEVEL, c);
}

// "time N" and "otim N", the partner's clock and its opponent's in
// centiseconds, as the interface gives the engine its own. False when no
// number follows the word, so that a bare "time!" still asks for speed.
bool read_clock_tell(const char* t) {
    int32_t* reading = has_prefix(t, "time")   ? &partner_clocks.time_left
                       : has_prefix(t, "otim") ? &partner_clocks.opp_time_left
                                               : nullptr;
    if (!reading) return false;
    const char* number = t + 4;
    char* end = nullptr;
    const long v = std::strtol(number, &end, 10);
    if (end == number) return false;
    // A clock past its flag has nothing left.
    *reading = v < 0 ? 0 : v > INT32_MAX ? INT32_MAX : static_cast<int32_t>(v);
    if (reading == &partner_clocks.time_left) ++partner_clocks.time_readings;
    return true;
}

// Talk that asks for nothing: greetings and pointers to a help text, help
// texts, acknowledgements and the partner's news of itself ("I sit, ...",
// "I play fast, ..."). Answering it would start two programs telling each
// other that they do not understand, for ever.
constexpr const char* silent_openings[] = {"sorry", "ok", "greetings", "please note", "commands that i understand",
                                           "i "};
constexpr const char* silent_contents[] = {"'help"};

bool needs_no_answer(const char* t) {
    for (const char* w : silent_openings)
        if (has_prefix(t, w)) return true;
    for (const char* w : silent_contents)
        if (contains(t, w)) return true;
    return false;
}

int32_t pieces_in_hand(Position& pos, int32_t side) {
    int32_t n = 0;
    for (int32_t code = PC_WP + side; code <= PC_BB; code += 2) n += real_hand_count(pos, side, code);
    return n;
}

// The partner's sit request, or its news that it sits itself, ends the
// engine's own sit as well.
void stop_sitting() {
    partner_sit = 0;
    own_sit = SIT_NONE;
}

}  // namespace

void handle_ptell(const char* line) {
    // The partner's text starts after "ptell "; a bare "ptell" has none, and
    // reading past its end would pick up whatever the buffer held before.
    const char* t = text_from(line, 6);
    if (has_prefix(t, "help")) {
        std::printf(
            "tellics ptell Commands that I understand are : sit, go, move, fast, slow, dead, x, time N, otim N, "
            "abort, flag, +/++/+++/-/--/---{p,n,b,r,q,d,h,trades}, help.\n");
    } else if (!rules().partner_board && !has_prefix(t, "sorry")) {
        std::printf("tellics ptell Sorry, but I'm not playing a bughouse game.\n");
    } else if (has_prefix(t, "sit")) {
        std::printf("tellics ptell Ok, I sit next move. Tell me when to go.\n");
        partner_sit = 1;
        own_sit = SIT_NONE;
    } else if (has_prefix(t, "go") || has_prefix(t, "move")) {
        std::printf("tellics ptell Ok, I'm moving.\n");
        stop_sitting();
        // A lost partner sits; one that lets the engine go plays on.
        partner_dead = 0;
    } else if (read_clock_tell(t)) {
        // Clock readings need no answer.
    } else if (has_prefix(t, "fast") || has_prefix(t, "time")) {
        std::printf("tellics ptell Ok, I'm going FAST!\n");
        go_fast = 1;
        stop_sitting();
    } else if (has_prefix(t, "slow")) {
        std::printf("tellics ptell Ok, moving normally.\n");
        go_fast = 0;
        stop_sitting();
    } else if (has_prefix(t, "abort")) {
        std::printf("tellics ptell Requesting abort...\n");
        std::printf("tellics abort\n");
    } else if (has_prefix(t, "flag")) {
        std::printf("tellics ptell Flagging...\n");
        std::printf("tellics flag\n");
    } else if (has_prefix(t, "+")) {
        // Pieces the team wants: the engine's own colour.
        value_command(t, want_levels, good_trade, "tellics ptell Ok, trading is GOOD\n", colour_of(engine_side));
    } else if (has_prefix(t, "-")) {
        // Pieces the opponent must not get: the opponent's colour.
        value_command(t, avoid_levels, bad_trade, "tellics ptell Ok, trading is BAD\n", colour_of(!engine_side));
    } else if (contains(t, "mate me anymore") && !contains(t, "ptell me") && withdraw_warning(t)) {
        // One warning taken back; the others stand.
    } else if ((has_prefix(t, "x") || contains(t, "mate me anymore") || has_prefix(t, "=")) &&
               !contains(t, "ptell me")) {
        // "ptell me" marks an echo of one of the level texts, not a request.
        std::printf("tellics ptell Ok, reverting to STANDARD piece values!\n");
        restore_hand_values();
        std::memset(standing_level, 0, sizeof standing_level);
        // The partner's word that the danger is over, its own as well.
        partner_dead = 0;
    } else if (has_prefix(t, "i'll have to sit...(dead)") || has_prefix(t, "dead")) {
        go_fast = 1;
        partner_dead = 1;
        stop_sitting();
    } else if (has_prefix(t, "i'll have to sit...(piece)") ||
               has_prefix(t, "i'll have to sit...(lose piece that mates you)")) {
        go_fast = 1;
        piece_wait = 1;
        stop_sitting();
    } else if (has_prefix(t, "mate in")) {
        // The partner mates soon: hurry, and lose nothing its opponent
        // could drop in the meantime.
        go_fast = 1;
        give_no_pieces();
    } else if (needs_no_answer(t)) {
        // Heard; nothing to do.
    } else if (has_prefix(t, "hi") || has_prefix(t, "hello")) {
        std::printf("tellics ptell Greetings.\n");
    } else {
        std::printf("tellics ptell Sorry, but I don't understand that command.\n");
    }
}

void handle_holding(Position& pos, const char* line) {
    const int32_t before[2] = {pieces_in_hand(pos, 0), pieces_in_hand(pos, 1)};
    parse_holding(pos, line);
    // In bughouse a piece comes into a hand only by a capture on the
    // partner's board, where nothing moves while the partner sits lost: it
    // plays on.
    if (pieces_in_hand(pos, 0) > before[0] || pieces_in_hand(pos, 1) > before[1]) partner_dead = 0;
}

void reset_partner_state() {
    go_fast = partner_dead = piece_wait = 0;
    own_sit = SIT_NONE;
    std::memset(standing_level, 0, sizeof standing_level);
    partner_clocks = PartnerClocks{PARTNER_CLOCK_UNKNOWN, PARTNER_CLOCK_UNKNOWN, 0};
}

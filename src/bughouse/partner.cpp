#include "bughouse/partner.h"

#include <cstdio>
#include <cstring>

#include "board/position.h"
#include "board/values.h"
#include "board/text.h"

int32_t go_fast = 0;
int32_t partner_dead = 0;
int32_t piece_wait = 0;
int32_t partner_sit = 0;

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

constexpr Group groups[7] = {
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
    for (const Group& g : groups) {
        if (std::strchr(t, g.letter) == nullptr) continue;
        for (const int32_t* p = g.pieces; *p != PC_FRAME; ++p) {
            const int32_t code = *p + c.offset;
            hand_value[code] = hand_value_default[code] + c.sign * value;
        }
        std::printf("tellics ptell Ok, %s %s\n", g.name, level_text);
    }
}

}  // namespace

void handle_ptell(const char* line) {
    // The partner's text starts after "ptell "; a bare "ptell" has none, and
    // reading past its end would pick up whatever the buffer held before.
    const char* t = text_from(line, 6);
    if (has_prefix(t, "help")) {
        std::printf("tellics ptell Commands that I understand are : sit, go, fast, slow, abort, flag, "
                    "+/++/+++/-/--/---{p,n,b,r,q,d,h,trades}, x, dead, help.\n");
    } else if (variant != VARIANT_BUGHOUSE && !has_prefix(t, "sorry")) {
        std::printf("tellics ptell Sorry, but I'm not playing a bughouse game.\n");
    } else if (has_prefix(t, "sit")) {
        std::printf("tellics ptell Ok, I sit next move. Tell me when to go.\n");
        partner_sit = 1;
    } else if (has_prefix(t, "go") || has_prefix(t, "move")) {
        std::printf("tellics ptell Ok, I'm moving.\n");
        partner_sit = 0;
    } else if (has_prefix(t, "fast") || has_prefix(t, "time")) {
        std::printf("tellics ptell Ok, I'm going FAST!\n");
        go_fast = 1;
        partner_sit = 0;
    } else if (has_prefix(t, "slow")) {
        std::printf("tellics ptell Ok, moving normally.\n");
        go_fast = 0;
        partner_sit = 0;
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
    } else if ((has_prefix(t, "x") || contains(t, "mate me anymore") || has_prefix(t, "=")) && !contains(t, "ptell me")) {
        // "ptell me" marks an echo of one of the level texts, not a request.
        std::printf("tellics ptell Ok, reverting to STANDARD piece values!\n");
        restore_hand_values();
    } else if (has_prefix(t, "i'll have to sit...(dead)") || has_prefix(t, "dead")) {
        go_fast = 1;
        partner_dead = 1;
        partner_sit = 0;
    } else if (has_prefix(t, "i'll have to sit...(piece)")) {
        go_fast = 1;
        piece_wait = 1;
        partner_sit = 0;
    } else if (has_prefix(t, "sorry") || has_prefix(t, "ok")) {
        // Acknowledgements need no answer.
    } else if (has_prefix(t, "hi") || has_prefix(t, "hello")) {
        std::printf("tellics ptell Greetings.\n");
    } else {
        std::printf("tellics ptell Sorry, but I don't understand that command.\n");
    }
}

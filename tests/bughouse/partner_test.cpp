#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "board/position.h"
#include "board/values.h"
#include "bughouse/partner.h"
#include "shell/game.h"
#include "support/board_setup.h"

namespace {

constexpr int32_t ENGINE_WHITE = 1;
constexpr int32_t ENGINE_BLACK = 0;

struct PartnerState {
    int32_t sit, fast, dead, wait;
    bool operator==(const PartnerState&) const = default;
};

void PrintTo(const PartnerState& s, std::ostream* os) {
    *os << "{sit " << s.sit << ", fast " << s.fast << ", dead " << s.dead << ", wait " << s.wait << "}";
}

void set_state(const PartnerState& s) {
    partner_sit = s.sit;
    go_fast = s.fast;
    partner_dead = s.dead;
    piece_wait = s.wait;
}

PartnerState current_state() { return {partner_sit, go_fast, partner_dead, piece_wait}; }

// The interpreter hands over its own line buffer, lower-cased.
std::string tell(const char* text) {
    char line[INPUT_LINE_MAX + 1];
    std::snprintf(line, sizeof line, "ptell %s", text);
    testing::internal::CaptureStdout();
    handle_ptell(line);
    std::fflush(stdout);
    return testing::internal::GetCapturedStdout();
}

void start(Variant v, int32_t side) {
    variant = v;
    engine_side = side;
    restore_hand_values();
    set_state({0, 0, 0, 0});
}

struct Entry {
    int32_t code;
    int32_t value;
};

// hand_value equals its default except at the listed entries.
testing::AssertionResult hand_values_are(const std::vector<Entry>& changed) {
    int32_t expected[HAND_VALUE_SIZE];
    std::memcpy(expected, hand_value_default, sizeof expected);
    for (const Entry& e : changed) expected[e.code] = e.value;
    for (int c = 0; c < HAND_VALUE_SIZE; ++c)
        if (hand_value[c] != expected[c])
            return testing::AssertionFailure()
                   << "hand_value[" << c << "] is " << hand_value[c] << ", expected " << expected[c];
    return testing::AssertionSuccess();
}

const char* const help_reply =
    "tellics ptell Commands that I understand are : sit, go, move, fast, slow, dead, x, time N, otim N, "
    "abort, flag, +/++/+++/-/--/---{p,n,b,r,q,d,h,trades}, help.\n";
const char* const moving = "tellics ptell Ok, I'm moving.\n";
const char* const going_fast = "tellics ptell Ok, I'm going FAST!\n";
const char* const not_understood = "tellics ptell Sorry, but I don't understand that command.\n";
const char* const greetings = "tellics ptell Greetings.\n";
const char* const refusal = "tellics ptell Sorry, but I'm not playing a bughouse game.\n";
const char* const reverting = "tellics ptell Ok, reverting to STANDARD piece values!\n";

// ---------------------------------------------------------------------------
// Commands that only talk or change the partner flags.

struct StateCase {
    const char* name;
    const char* text;
    PartnerState before;
    const char* reply;
    PartnerState after;
};

void PrintTo(const StateCase& c, std::ostream* os) { *os << c.name; }

const StateCase state_cases[] = {
    {"help", "help", {1, 1, 0, 0}, help_reply, {1, 1, 0, 0}},
    {"sit", "sit", {0, 1, 0, 0}, "tellics ptell Ok, I sit next move. Tell me when to go.\n", {1, 1, 0, 0}},
    {"go_keeps_fast", "go", {1, 1, 0, 0}, moving, {0, 1, 0, 0}},
    {"move", "move now", {1, 0, 0, 0}, moving, {0, 0, 0, 0}},
    {"good_luck_is_go", "good luck", {1, 0, 0, 0}, moving, {0, 0, 0, 0}},
    {"fast", "fast", {1, 0, 0, 0}, going_fast, {0, 1, 0, 0}},
    {"time", "time!", {1, 0, 0, 0}, going_fast, {0, 1, 0, 0}},
    {"slow", "slow", {1, 1, 0, 0}, "tellics ptell Ok, moving normally.\n", {0, 0, 0, 0}},
    {"abort", "abort", {1, 1, 0, 0}, "tellics ptell Requesting abort...\ntellics abort\n", {1, 1, 0, 0}},
    {"flag", "flag him", {1, 0, 0, 0}, "tellics ptell Flagging...\ntellics flag\n", {1, 0, 0, 0}},
    {"dead", "dead", {1, 0, 0, 0}, "", {0, 1, 1, 0}},
    {"sitting_dead", "i'll have to sit...(dead)", {1, 0, 0, 0}, "", {0, 1, 1, 0}},
    {"sitting_for_piece", "i'll have to sit...(piece)", {1, 0, 0, 0}, "", {0, 1, 0, 1}},
    // The engine's own words for the same wait, and its greeting lines.
    // clang-format off
    {"sitting_for_mating_piece", "i'll have to sit...(lose piece that mates you)", {1, 0, 0, 0}, "",
     {0, 1, 0, 1}},
    {"greeting_hello", "hello! i am vadur and hope you enjoy playing with me.", {0, 0, 0, 0}, greetings,
     // clang-format on
     {0, 0, 0, 0}},
    // clang-format off
    {"greeting_help_hint", "for help on some commands that i understand, ptell me 'help'", {0, 0, 0, 0}, "",
     // clang-format on
     {0, 0, 0, 0}},
    {"greeting_note",
     "please note : you *must* use ptell when talking with me, a normal tell will not work.",
     {0, 0, 0, 0},
     "",
     {0, 0, 0, 0}},
    {"greeting_answer", "greetings.", {0, 0, 0, 0}, "", {0, 0, 0, 0}},
    // clang-format off
    {"help_answer", "commands that i understand are : sit, go, fast, slow, abort, flag, x, dead, help.",
     {0, 0, 0, 0}, "", {0, 0, 0, 0}},
    // clang-format on
    // Another engine's greeting, help text and acknowledgements: none is an
    // order, and an answer could start an endless exchange.
    // clang-format off
    {"engine_greeting", "partner fairy-stockfish is an engine. ask it 'help' for supported commands.",
     {0, 0, 0, 0}, "", {0, 0, 0, 0}},
    {"engine_help", "i listen to the commands help, sit, go, move, fast, slow, dead, x, time, and otim.",
     {0, 0, 0, 0}, "", {0, 0, 0, 0}},
    // clang-format on
    {"engine_help_details", "tell 'help sit', etc. for details.", {0, 0, 0, 0}, "", {0, 0, 0, 0}},
    {"engine_sits", "i sit, tell me 'go' to continue", {0, 0, 0, 0}, "", {0, 0, 0, 0}},
    {"engine_plays_fast", "i play fast, tell me 'slow' to play normally again", {0, 0, 0, 0}, "", {0, 0, 0, 0}},
    {"engine_plays_normally", "i play normally again", {0, 1, 0, 0}, "", {0, 1, 0, 0}},
    {"engine_knows_we_are_dead", "i play fast, tell me 'x' if you are no longer dead.", {0, 0, 0, 0}, "", {0, 0, 0, 0}},
    {"engine_cannot", "sorry, not possible", {1, 0, 0, 0}, "", {1, 0, 0, 0}},
    // A partner that said it is lost and then lets the engine go, or says
    // the danger is over, is no longer lost.
    {"go_ends_dead", "go", {1, 1, 1, 0}, moving, {0, 1, 0, 0}},
    {"x_ends_dead", "x", {0, 1, 1, 0}, reverting, {0, 1, 0, 0}},
    {"sitting_other_reason", "i'll have to sit...(later)", {1, 0, 0, 0}, not_understood, {1, 0, 0, 0}},
    {"sorry", "sorry, my fault", {1, 0, 0, 0}, "", {1, 0, 0, 0}},
    {"ok", "ok", {1, 0, 0, 0}, "", {1, 0, 0, 0}},
    {"hi", "hi partner", {0, 0, 0, 0}, greetings, {0, 0, 0, 0}},
    {"hello", "hello", {0, 0, 0, 0}, greetings, {0, 0, 0, 0}},
    {"unknown", "what now?", {1, 1, 0, 0}, not_understood, {1, 1, 0, 0}},
    {"sit_needs_whole_word", "si", {0, 0, 0, 0}, not_understood, {0, 0, 0, 0}},
    {"empty", "", {0, 0, 0, 0}, not_understood, {0, 0, 0, 0}},
};

class PartnerStateCommand : public testing::TestWithParam<StateCase> {};

TEST_P(PartnerStateCommand, RepliesAndSetsFlags) {
    const StateCase& c = GetParam();
    start(VARIANT_BUGHOUSE, ENGINE_WHITE);
    set_state(c.before);
    EXPECT_EQ(tell(c.text), c.reply);
    EXPECT_EQ(current_state(), c.after);
    EXPECT_TRUE(hand_values_are({}));
}

INSTANTIATE_TEST_SUITE_P(Bughouse, PartnerStateCommand, testing::ValuesIn(state_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// "time N" and "otim N" are the partner's clock readings, kept and not
// answered; "time" without a number still asks for speed.
struct ClockCase {
    const char* name;
    std::vector<const char*> texts;
    int32_t time_left, opp_time_left;
};

void PrintTo(const ClockCase& c, std::ostream* os) { *os << c.name; }

const ClockCase clock_cases[] = {
    {"time", {"time 1234"}, 1234, PARTNER_CLOCK_UNKNOWN},
    {"otim", {"otim 2345"}, PARTNER_CLOCK_UNKNOWN, 2345},
    {"latest_reading_kept", {"time 1000", "otim 900", "time 800"}, 800, 900},
    {"past_the_flag_is_none_left", {"time -30", "otim -1"}, 0, 0},
    {"beyond_the_range_pinned", {"otim 99999999999"}, PARTNER_CLOCK_UNKNOWN, INT32_MAX},
};

class PartnerClock : public testing::TestWithParam<ClockCase> {};

TEST_P(PartnerClock, ReadingsKeptWithoutAnswer) {
    const ClockCase& c = GetParam();
    start(VARIANT_BUGHOUSE, ENGINE_WHITE);
    reset_partner_state();
    set_state({1, 0, 0, 0});
    std::string reply;
    for (const char* t : c.texts) reply += tell(t);
    EXPECT_EQ(reply, "");
    EXPECT_EQ(partner_clocks.time_left, c.time_left);
    EXPECT_EQ(partner_clocks.opp_time_left, c.opp_time_left);
    EXPECT_EQ(current_state(), (PartnerState{1, 0, 0, 0}));
}

INSTANTIATE_TEST_SUITE_P(Bughouse, PartnerClock, testing::ValuesIn(clock_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PartnerClockWithoutNumber, StillAsksForSpeed) {
    start(VARIANT_BUGHOUSE, ENGINE_WHITE);
    reset_partner_state();
    EXPECT_EQ(tell("time!"), going_fast);
    EXPECT_EQ(partner_clocks.time_left, PARTNER_CLOCK_UNKNOWN);
}

// A lost partner sits, so nothing happens on its board: a capture there,
// seen as a piece coming into a hand, shows that it plays on.
struct HoldingCase {
    const char* name;
    int32_t side;
    const char* before;  // nullptr: no holding line yet
    const char* after;
    int32_t dead_after;
};

void PrintTo(const HoldingCase& c, std::ostream* os) { *os << c.name; }

const HoldingCase holding_cases[] = {
    {"partner_captures", ENGINE_WHITE, "holding [] []", "holding [N] []", 0},
    {"partner_captures_engine_black", ENGINE_BLACK, "holding [] []", "holding [] [q]", 0},
    {"partners_opponent_captures", ENGINE_WHITE, "holding [P] []", "holding [P] [r]", 0},
    {"a_drop_is_no_capture", ENGINE_WHITE, "holding [N] [p]", "holding [] [p]", 1},
    {"same_holdings_again", ENGINE_WHITE, "holding [N] []", "holding [N] []", 1},
    // The first line lends the opponent a pawn that no capture gave it.
    {"lent_pawn_is_no_capture", ENGINE_WHITE, nullptr, "holding [] []", 1},
};

class PartnerDeadAndHoldings : public testing::TestWithParam<HoldingCase> {};

TEST_P(PartnerDeadAndHoldings, CaptureOnThePartnersBoardEndsDead) {
    const HoldingCase& c = GetParam();
    start(VARIANT_BUGHOUSE, c.side);
    setup_board(VARIANT_BUGHOUSE, "4k3/8/8/8/8/8/8/4K3 w - - 0 1");
    if (c.before) handle_holding(pos, c.before);
    tell("dead");
    handle_holding(pos, c.after);
    EXPECT_EQ(partner_dead, c.dead_after);
}

INSTANTIATE_TEST_SUITE_P(Bughouse, PartnerDeadAndHoldings, testing::ValuesIn(holding_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// A bare "ptell" has no text: stale characters after its end in the line
// buffer must not be read as a command.
TEST(PartnerText, BarePtellIgnoresStaleBuffer) {
    start(VARIANT_BUGHOUSE, ENGINE_WHITE);
    char line[INPUT_LINE_MAX + 1] = "ptell sit";
    line[5] = '\0';
    testing::internal::CaptureStdout();
    handle_ptell(line);
    std::fflush(stdout);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), not_understood);
    EXPECT_EQ(partner_sit, 0);
}

// ---------------------------------------------------------------------------
// Outside bughouse only "help" is answered and texts beginning with "sorry"
// are passed over; nothing else changes any state.

struct RefusalCase {
    const char* name;
    Variant v;
    const char* text;
    const char* reply;
};

void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }

const RefusalCase refusal_cases[] = {
    {"help_answered", VARIANT_CRAZYHOUSE, "help", help_reply},
    {"sit", VARIANT_CRAZYHOUSE, "sit", refusal},
    {"value", VARIANT_CRAZYHOUSE, "+n", refusal},
    {"revert", VARIANT_CRAZYHOUSE, "x", refusal},
    {"monitor_withdrawal", VARIANT_CRAZYHOUSE, "q doesn't mate me anymore", refusal},
    {"dead", VARIANT_NORMAL, "dead", refusal},
    {"greeting", VARIANT_SUICIDE, "hello", refusal},
    {"sorry_silent", VARIANT_CRAZYHOUSE, "sorry", ""},
    {"sorry_in_losers", VARIANT_LOSERS, "sorry, wrong board", ""},
};

class PartnerOutsideBughouse : public testing::TestWithParam<RefusalCase> {};

TEST_P(PartnerOutsideBughouse, RefusesAndChangesNothing) {
    const RefusalCase& c = GetParam();
    start(c.v, ENGINE_WHITE);
    hand_value[PC_WN] = 400;
    EXPECT_EQ(tell(c.text), c.reply);
    EXPECT_EQ(current_state(), (PartnerState{0, 0, 0, 0}));
    EXPECT_TRUE(hand_values_are({{PC_WN, 400}}));
}

INSTANTIATE_TEST_SUITE_P(Bughouse, PartnerOutsideBughouse, testing::ValuesIn(refusal_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// Value commands: "+" on the engine's own colour, "-" on the opponent's.

const char* const what = "is...uh...what did you say?\n";

std::string ok(const char* group, const char* level) {
    return std::string("tellics ptell Ok, ") + group + " " + level + "\n";
}

const char* const good = "is good (ptell me 'x' to play normal again)";
const char* const very_good = "is VERY good (ptell me 'x' to play normal again)";
const char* const bad = "is bad (ptell me 'x' when it is no longer bad)";
const char* const very_bad = "is VERY bad (ptell me 'x' when it is no longer bad)";
const char* const mates_you = "mates you (ptell me 'x' when it no longer mates you)";
const std::string trading_good = "tellics ptell Ok, trading is GOOD\n";
const std::string trading_bad = "tellics ptell Ok, trading is BAD\n";

struct ValueCase {
    const char* name;
    int32_t side;
    std::vector<const char*> texts;
    std::string reply;
    std::vector<Entry> changed;
};

void PrintTo(const ValueCase& c, std::ostream* os) { *os << c.name; }

const ValueCase value_cases[] = {
    {"want_knight_white", ENGINE_WHITE, {"+n"}, ok("Knight", good), {{PC_WN, 400}}},
    {"want_knight_black", ENGINE_BLACK, {"+n"}, ok("Knight", good), {{PC_BN, -400}}},
    {"queen_mates_white", ENGINE_WHITE, {"---q"}, ok("Queen", mates_you), {{PC_BQ, -50800}}},
    {"queen_mates_black", ENGINE_BLACK, {"---q"}, ok("Queen", mates_you), {{PC_WQ, 50800}}},
    // clang-format off
    {"two_groups_in_table_order", ENGINE_WHITE, {"++bn"},
     ok("Knight", very_good) + ok("Bishop", very_good), {{PC_WN, 600}, {PC_WB, 700}, {PC_WQ, 1100}}},
    {"pawn_group_mates", ENGINE_BLACK, {"+++p"}, ok("Pawn", "mates"),
     // clang-format on
     {{PC_BP, -50100}, {PC_BQ, -50800}, {PC_BB, -50400}}},
    {"diagonal_group", ENGINE_WHITE, {"++d"}, ok("Diagonal", very_good), {{PC_WP, 400}, {PC_WB, 700}, {PC_WQ, 1100}}},
    {"rook_group", ENGINE_BLACK, {"+r"}, ok("Rook", good), {{PC_BR, -400}, {PC_BQ, -900}}},
    {"heavy_group", ENGINE_WHITE, {"+h"}, ok("Heavy", good), {{PC_WR, 400}, {PC_WQ, 900}}},
    {"queen_group", ENGINE_WHITE, {"+q"}, ok("Queen", good), {{PC_WQ, 900}}},
    {"bad_bishop", ENGINE_WHITE, {"--b"}, ok("Bishop", very_bad), {{PC_BB, -700}, {PC_BQ, -1100}}},
    {"bad_heavy", ENGINE_BLACK, {"-h"}, ok("Heavy", bad), {{PC_WR, 400}, {PC_WQ, 900}}},
    {"bad_knight", ENGINE_BLACK, {"--n"}, ok("Knight", very_bad), {{PC_WN, 600}}},
    {"bad_pawn", ENGINE_WHITE, {"-p"}, ok("Pawn", bad), {{PC_BP, -200}, {PC_BQ, -900}, {PC_BB, -500}}},
    // The letters of "trades" reset the rook and diagonal groups it shifted.
    // clang-format off
    {"good_trades_white", ENGINE_WHITE, {"+trades"},
     trading_good + ok("Rook", what) + ok("Diagonal", what), {{PC_WN, 350}}},
    {"good_trades_black", ENGINE_BLACK, {"+trades"},
     trading_good + ok("Rook", what) + ok("Diagonal", what), {{PC_BN, -350}}},
    {"bad_trade_white", ENGINE_WHITE, {"-trade"},
     trading_bad + ok("Rook", what) + ok("Diagonal", what), {{PC_BN, -350}}},
    {"plus_alone_is_trade_white", ENGINE_WHITE, {"+"}, trading_good,
     // clang-format on
     {{PC_WP, 125}, {PC_WN, 350}, {PC_WB, 450}, {PC_WR, 350}, {PC_WQ, 900}}},
    // clang-format off
    {"plus_alone_is_trade_black", ENGINE_BLACK, {"+"}, trading_good,
     // clang-format on
     {{PC_BP, -125}, {PC_BN, -350}, {PC_BB, -450}, {PC_BR, -350}, {PC_BQ, -900}}},
    // clang-format off
    {"minus_alone_white", ENGINE_WHITE, {"-"}, trading_bad,
     // clang-format on
     {{PC_BP, -120}, {PC_BN, -350}, {PC_BB, -450}, {PC_BR, -350}, {PC_BQ, -900}}},
    // clang-format off
    {"minus_alone_black", ENGINE_BLACK, {"-"}, trading_bad,
     // clang-format on
     {{PC_WP, 120}, {PC_WN, 350}, {PC_WB, 450}, {PC_WR, 350}, {PC_WQ, 900}}},
    // clang-format off
    {"trades_accumulate", ENGINE_WHITE, {"+", "+"}, trading_good + trading_good,
     // clang-format on
     {{PC_WP, 150}, {PC_WN, 400}, {PC_WB, 500}, {PC_WR, 400}, {PC_WQ, 1000}}},
    // clang-format off
    {"trade_shifts_letter_value", ENGINE_WHITE, {"+n", "+"}, ok("Knight", good) + trading_good,
     // clang-format on
     {{PC_WP, 125}, {PC_WN, 450}, {PC_WB, 450}, {PC_WR, 350}, {PC_WQ, 900}}},
    {"letters_set_absolute", ENGINE_WHITE, {"+++q", "+q"}, ok("Queen", "mates") + ok("Queen", good), {{PC_WQ, 900}}},
    {"both_colours",
     ENGINE_WHITE,
     {"+n", "--n"},
     ok("Knight", good) + ok("Knight", very_bad),
     {{PC_WN, 400}, {PC_BN, -600}}},
};

class PartnerValueCommand : public testing::TestWithParam<ValueCase> {};

TEST_P(PartnerValueCommand, SetsHandValues) {
    const ValueCase& c = GetParam();
    start(VARIANT_BUGHOUSE, c.side);
    std::string reply;
    for (const char* t : c.texts) reply += tell(t);
    EXPECT_EQ(reply, c.reply);
    EXPECT_TRUE(hand_values_are(c.changed));
    EXPECT_EQ(current_state(), (PartnerState{0, 0, 0, 0}));
}

INSTANTIATE_TEST_SUITE_P(Bughouse, PartnerValueCommand, testing::ValuesIn(value_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// Going back to the standard values, and the echoes that must not do it.

struct RevertCase {
    const char* name;
    const char* text;
    const char* reply;
    bool reverted;
};

void PrintTo(const RevertCase& c, std::ostream* os) { *os << c.name; }

const RevertCase revert_cases[] = {
    {"x", "x", reverting, true},
    {"equals", "=", reverting, true},
    {"withdrawal_naming_no_piece", "that doesn't mate me anymore", reverting, true},
    {"x_echo_with_ptell_me", "x (ptell me later)", not_understood, false},
    {"level_text_echo", "ok, knight is good (ptell me 'x' to play normal again)", "", false},
};

class PartnerRevert : public testing::TestWithParam<RevertCase> {};

TEST_P(PartnerRevert, RestoresEveryEntry) {
    const RevertCase& c = GetParam();
    start(VARIANT_BUGHOUSE, ENGINE_WHITE);
    for (const char* t : {"+n", "---q", "+", "-", "++d"}) tell(t);
    int32_t before[HAND_VALUE_SIZE];
    std::memcpy(before, hand_value, sizeof before);
    EXPECT_EQ(tell(c.text), c.reply);
    if (c.reverted)
        EXPECT_TRUE(hand_values_are({}));
    else
        EXPECT_EQ(std::memcmp(before, hand_value, sizeof before), 0);
}

INSTANTIATE_TEST_SUITE_P(Bughouse, PartnerRevert, testing::ValuesIn(revert_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// Taking back one warning ("n doesn't mate me anymore", as the partner's
// monitor says it) leaves the other standing warnings as they were.

struct WithdrawCase {
    const char* name;
    int32_t side;
    std::vector<const char*> warnings;
    const char* withdrawal;
    const char* reply;
    std::vector<Entry> changed;  // what stands afterwards
};

void PrintTo(const WithdrawCase& c, std::ostream* os) { *os << c.name; }

const WithdrawCase withdraw_cases[] = {
    // clang-format off
    {"others_stand", ENGINE_WHITE, {"---n", "---q", "---r"}, "n doesn't mate me anymore",
     "tellics ptell Ok, Knight no longer mates you\n", {{PC_BQ, -50800}, {PC_BR, -50300}}},
    // clang-format on
    // The pawn warning also covers bishop and queen, which the bishop
    // warning still holds.
    // clang-format off
    {"shared_pieces_keep_the_other_warning", ENGINE_WHITE, {"---p", "---b"}, "p doesn't mate me anymore",
     "tellics ptell Ok, Pawn no longer mates you\n", {{PC_BB, -50400}, {PC_BQ, -50800}}},
    {"last_warning_restores_its_group", ENGINE_WHITE, {"---p"}, "p doesn't mate me anymore",
     "tellics ptell Ok, Pawn no longer mates you\n", {}},
    {"lesser_warning_on_shared_piece", ENGINE_WHITE, {"---r", "--b"}, "r doesn't mate me anymore",
     "tellics ptell Ok, Rook no longer mates you\n", {{PC_BB, -700}, {PC_BQ, -1100}}},
    {"engine_black", ENGINE_BLACK, {"---q", "---n"}, "q doesn't mate me anymore",
     "tellics ptell Ok, Queen no longer mates you\n", {{PC_WN, 50300}}},
    // clang-format on
    // A full revert in between leaves nothing standing from before it.
    // clang-format off
    {"revert_forgets_earlier_warnings", ENGINE_WHITE, {"---b", "x", "---p"}, "p doesn't mate me anymore",
     "tellics ptell Ok, Pawn no longer mates you\n", {}},
    // clang-format on
};

class PartnerWithdrawal : public testing::TestWithParam<WithdrawCase> {};

TEST_P(PartnerWithdrawal, RestoresOnlyThatWarning) {
    const WithdrawCase& c = GetParam();
    start(VARIANT_BUGHOUSE, c.side);
    reset_partner_state();
    for (const char* w : c.warnings) tell(w);
    EXPECT_EQ(tell(c.withdrawal), c.reply);
    EXPECT_TRUE(hand_values_are(c.changed));
}

INSTANTIATE_TEST_SUITE_P(Bughouse, PartnerWithdrawal, testing::ValuesIn(withdraw_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// A new game forgets the standing warnings: the bishop warning of the last
// game must not come back when the pawn warning is withdrawn.
TEST(PartnerWithdrawalAfterNewGame, ForgetsTheLastGamesWarnings) {
    start(VARIANT_BUGHOUSE, ENGINE_WHITE);
    tell("---b");
    reset_partner_state();
    restore_hand_values();
    tell("---p");
    tell("p doesn't mate me anymore");
    EXPECT_TRUE(hand_values_are({}));
}

// "Mate in N, give him no more pieces.": hurry, and every piece the
// opponent's side could get is very bad to lose; the line repeated after
// each move changes nothing more.
TEST(PartnerMating, PlaysFastAndGivesNoPieces) {
    for (int32_t side : {ENGINE_WHITE, ENGINE_BLACK}) {
        SCOPED_TRACE(side);
        start(VARIANT_BUGHOUSE, side);
        reset_partner_state();
        for (int i = 0; i < 2; ++i) EXPECT_EQ(tell("mate in 3, give him no more pieces."), "");
        EXPECT_EQ(current_state(), (PartnerState{0, 1, 0, 0}));
        const int32_t s = side == ENGINE_WHITE ? -1 : 1;
        const int32_t o = side == ENGINE_WHITE ? 1 : 0;  // added to a White code
        // clang-format off
        EXPECT_TRUE(hand_values_are({{PC_WP + o, s * 400}, {PC_WN + o, s * 600}, {PC_WB + o, s * 700},
                                     {PC_WR + o, s * 600}, {PC_WQ + o, s * 1100}}));
        // clang-format on
    }
}

}  // namespace

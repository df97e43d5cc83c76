// Reads lines "FEN|move move ..." (moves in coordinate notation) and prints
// each move in algebraic notation, as the engine writes it, one line per
// input line; "ILLEGAL" when the side not to move stands in check. Used to
// write the solutions of test suites.
#include <cstdio>
#include <cstring>
#include <string>

#include "board/attacks.h"
#include "board/movegen.h"
#include "board/notation.h"
#include "board/position.h"
#include "board/setup.h"
#include "board/values.h"

namespace {

// The position the tool replays its lines on.
Position pos;

}  // namespace

int main() {
    init_zobrist();
    select_variant(VARIANT_NORMAL);
    char buffer[4096];
    while (std::fgets(buffer, sizeof buffer, stdin)) {
        std::string line(buffer);
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
        const size_t bar = line.find('|');
        if (bar == std::string::npos) continue;
        std::string moves = line.substr(bar + 1);
        std::string out;
        set_up_position(pos, VARIANT_NORMAL, line.substr(0, bar).c_str(), "");
        // The side that just moved may not stand in check.
        const int32_t resting_king = pos.white_to_move ? pos.black_king : pos.white_king;
        if (is_attacked(pos, resting_king, pos.white_to_move)) {
            std::printf("ILLEGAL\n");
            continue;
        }
        size_t at = 0;
        while (at < moves.size()) {
            size_t end = moves.find(' ', at);
            if (end == std::string::npos) end = moves.size();
            const std::string coord = moves.substr(at, end - at);
            at = end + 1;
            if (coord.empty()) continue;
            set_up_position(pos, VARIANT_NORMAL, line.substr(0, bar).c_str(), "");
            Move m;
            if (!parse_user_move(pos, coord.c_str(), &m)) {
                out += " ?" + coord;
                continue;
            }
            char san[SAN_TEXT_SIZE];
            move_to_san(pos, m, san);
            out += std::string(out.empty() ? "" : " ") + san;
        }
        std::printf("%s\n", out.c_str());
    }
    return 0;
}

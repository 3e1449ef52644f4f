/*
 * Checks a history of fixed size that keeps the newest records and holds the texts they point to
 * in a byte ring of its own. Records are pushed well past either limit, and after each push the
 * content is compared with a plain list of everything said so far. The last test does the same
 * through Debug, whose log lines are kept in such a history.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/engine/Debug.h"
#include "platform/engine/TextHistory.h"

namespace sh {
namespace {

// The texts are views that own nothing. Push is told which members they are, and the record read
// back must show the history's copies, not the caller's strings.
struct Pair {
    int id = 0;
    std::string_view a, b;
};

// Whatever wraps first (the records or the bytes), the history is always the newest records, in
// order, with their texts as given.
TEST(TextHistoryTest, KeepsTheNewestRecordsInOrderWithTheirTextsWhicheverRingWraps) {
    struct Case {
        const char* name;
        std::vector<size_t> lengths;  // of text a; b is a third of it
        size_t keptAtEnd;             // 0: not fixed
    };
    // Each text takes one byte more for its NUL. In the first case a record needs at most 3+1+2 =
    // 6 bytes, so five fit easily and the record count is the limit. In the second the last three
    // need 26+36+18 = 80, more than 64. In the third the closing 47 makes 47+15+2 = 64, the whole
    // ring, so it stands alone.
    const Case cases[] = {
        {"short texts: the record ring wraps", {0, 1, 2, 1, 0, 3, 2, 1, 2, 3, 1, 0, 2}, 5},
        {"long texts: the byte ring wraps", {20, 25, 9, 30, 14, 22, 27, 5, 31, 18, 26, 12}, 0},
        {"mixed, with texts that fill the ring", {3, 40, 2, 47, 1, 7, 35, 0, 44, 6, 6, 6, 47}, 1},
    };
    for (const Case& c : cases) {
        TextHistory<Pair, 5, 64> history;
        std::vector<std::pair<std::string, std::string>> said;
        for (size_t i = 0; i < c.lengths.size(); ++i) {
            std::string a(c.lengths[i], static_cast<char>('a' + i % 26));
            std::string b(c.lengths[i] / 3, static_cast<char>('A' + i % 26));
            history.Push({static_cast<int>(i), a, b}, &Pair::a, &Pair::b);
            a.assign(a.size(), '#');  // the history holds its own copies
            // Built anew from i, since a has just been overwritten.
            said.emplace_back(std::string(c.lengths[i], static_cast<char>('a' + i % 26)), std::string(b));

            ASSERT_GE(history.size(), 1u) << c.name;
            ASSERT_LE(history.size(), 5u) << c.name;
            // Index in said of the oldest record still kept: after 7 pushes with 5 kept it is 2,
            // and history[0] must be record 2.
            const size_t first = said.size() - history.size();
            for (size_t k = 0; k < history.size(); ++k) {
                const Pair& p = history[k];
                ASSERT_EQ(p.id, static_cast<int>(first + k)) << c.name << " after push " << i;
                ASSERT_EQ(p.a, said[first + k].first) << c.name << " after push " << i;
                ASSERT_EQ(p.b, said[first + k].second) << c.name << " after push " << i;
            }
        }
        if (c.keptAtEnd) {
            EXPECT_EQ(history.size(), c.keptAtEnd) << c.name;
        }
        EXPECT_TRUE(std::is_sorted(history.begin(), history.end(), [](const Pair& x, const Pair& y) {
            return x.id < y.id;
        })) << c.name;
    }
}

TEST(TextHistoryTest, ATextLongerThanTheWholeRingIsCutToFitAndClearEmptiesIt) {
    TextHistory<Pair, 4, 16> history;
    history.Push({1, "short", "x"}, &Pair::a, &Pair::b);
    const std::string huge(100, 'z');
    // The long text needs the whole ring, so the record before it is dropped. Once a has its 14
    // characters and its NUL, one byte is left for b, enough for the NUL of an empty text.
    history.Push({2, huge, "tail"}, &Pair::a, &Pair::b);
    ASSERT_EQ(history.size(), 1u);
    EXPECT_EQ(history.back().id, 2);
    EXPECT_EQ(history.back().a, std::string(14, 'z'));  // 16 bytes less two NULs
    EXPECT_EQ(history.back().b, "");
    history.clear();
    EXPECT_TRUE(history.empty());
    history.Push({3, "again", "ok"}, &Pair::a, &Pair::b);
    EXPECT_EQ(history.front().a, "again");
    EXPECT_EQ(history.front().b, "ok");
}

// The developer log after far more lines than it keeps: the newest ones, whole and in order.
TEST(TextHistoryTest, TheLogKeepsItsNewestLinesWholeAndInOrderAfterItWraps) {
    // The log is shared by the whole program, so lines from earlier tests have to go first.
    Debug::ClearCapture();
    const size_t total = LogHistory::capacity() + 1000;
    for (size_t i = 0; i < total; ++i) {
        // Lengths run from 0 to 96 dots, so lines of many sizes meet the end of the byte ring.
        const std::string line = "line " + std::to_string(i) + " " + std::string(i % 97, '.');
        if (i % 3 == 0)
            Debug::LogWarning(line);
        else
            Debug::Log(line);
    }
    const auto& lines = Debug::lines();
    ASSERT_EQ(lines.size(), LogHistory::capacity());  // these lines are short enough for all to fit
    const size_t first = total - lines.size();
    size_t k = first;
    for (const LogLine& l : lines) {
        ASSERT_EQ(l.text, "line " + std::to_string(k) + " " + std::string(k % 97, '.'));
        ASSERT_EQ(l.level, k % 3 == 0 ? LogLevel::Warning : LogLevel::Info);
        ++k;
    }
    EXPECT_EQ(k, total);
    EXPECT_EQ(Debug::Count("line " + std::to_string(total - 1) + " " + std::string((total - 1) % 97, '.')),
              1);
    EXPECT_FALSE(Debug::Contains("line 0 "));
}

}  // namespace
}  // namespace sh

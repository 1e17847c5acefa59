// The production records from the command line on the virtual board: chips on record in the
// default store, numbers from counter and list sequences, what `records` and `sequence` show,
// and a database that cannot be opened.
#include "cli/cli_runner.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace zz::test {
namespace {

using ::testing::HasSubstr;
using ::testing::MatchesRegex;
using ::testing::Not;

constexpr const char* kBoard = "--virtual-board --chip 16F877A ";
constexpr const char* kWords = "--serial rom --serial-start 10 --serial-end 11 ";

class CliRecordsTest : public CliTest {
protected:
    std::string program(const std::string& options) {
        return std::string(kBoard) + options + " program '" + (dir / "image.hex") + "'";
    }
    // The fields of `records` (tab-separated lines), one row per chip.
    std::vector<Strings> rows(const std::string& options = "") {
        const RunResult r = run_cli(dir, "records " + options);
        EXPECT_EQ(r.status, 0) << r.err;
        std::vector<Strings> out;
        for (const std::string& line : lines_of(r.out))
            out.push_back(lines_of(line, '\t'));
        return out;
    }
};

TEST_F(CliRecordsTest, ThreeChipsProgrammedAreThreeRecordsInEveryForm) {
    ASSERT_EQ(run_cli(dir, program("--count 3 --station bench-7")).status, 0);
    const std::vector<Strings> chips = rows();
    ASSERT_EQ(chips.size(), 3u);
    for (const Strings& f : chips) {
        ASSERT_EQ(f.size(), 10u);
        EXPECT_THAT(f[0], MatchesRegex("[0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9:.]+[-+][0-9:]+"));
        EXPECT_EQ(Strings(f.begin() + 1, f.begin() + 7),
                  (Strings{"bench-7", "RO-ZUZ330", "Virtual board", "16F877A", "-", "passed"}));
        EXPECT_EQ(f[8], dir / "image.hex");
    }
    const RunResult json = run_cli(dir, "records --json");
    ASSERT_EQ(lines_of(json.out).size(), 3u);
    EXPECT_THAT(lines_of(json.out)[0],
                MatchesRegex("\\{\"id\":\"[0-9a-f]{32}\",.*\"device_id\":\"200E\",.*"
                             "\"image_sha256\":\"[0-9a-f]{64}\",.*\"result\":\"passed\".*"));
    const Strings csv = lines_of(run_cli(dir, "records --csv").out);
    ASSERT_EQ(csv.size(), 4u);
    EXPECT_EQ(csv[0], "time,model,port,chip,image,checksum,serial,result,message,elapsed_ms");
    EXPECT_THAT(run_cli(dir, "records --summary").out,
                MatchesRegex("bench-7\tVirtual board\t3 passed\t0 failed\tyield 100.0 %\t"
                             "[0-9.]+ chips/h\n"));
    // Filters: a station, a time; nothing matches a time to come.
    EXPECT_EQ(rows("--station bench-7 --since 1h").size(), 3u);
    EXPECT_EQ(rows("--station other").size(), 0u);
    EXPECT_EQ(rows("--since 2999-01-01").size(), 0u);
}

TEST_F(CliRecordsTest, ACounterSequenceNumbersChipsAndLeavesTheImageAlone) {
    const RunResult r = run_cli(dir, program(std::string(kWords) + "--count 3 --sequence LINE"));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_THAT(r.out, HasSubstr("Chip 1: serial number 00000005\n"));
    EXPECT_THAT(r.out, HasSubstr("Chip 3: serial number 00000007\n"));
    EXPECT_EQ(read_text(dir / "image.hex"), kNumberedImage);
    // A second run continues the sequence.
    ASSERT_EQ(run_cli(dir, program(std::string(kWords) + "--sequence LINE")).status, 0);
    EXPECT_EQ(lines_of(run_cli(dir, "sequence LINE").out),
              (Strings{"kind=counter", "next=00000009", "used=4", "passed=4", "failed=0",
                       "abandoned=0", "reserved=0"}));
    const std::vector<Strings> found = rows("--serial 00000006");
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0][5], "00000006");
    EXPECT_EQ(rows("--sequence LINE").size(), 4u);
    // Serial settings that place a number of another length are refused before any chip.
    const RunResult other = run_cli(dir, program("--sequence LINE --serial-start 10 "
                                                 "--serial-end 10"));
    EXPECT_EQ(other.status, 2);
    EXPECT_THAT(other.err, HasSubstr("the serial cells hold 4 hex digits, not 8"));
}

TEST_F(CliRecordsTest, AListSequenceIsUsedOnceInOrderUntilNoneIsLeft) {
    std::ofstream(dir / "macs.txt") << "# two MAC tails\n00:1A:2B:3C\n001a2b3d\n";
    const RunResult made = run_cli(dir, "sequence MAC --values '" + (dir / "macs.txt") + "'");
    ASSERT_EQ(made.status, 0) << made.err;
    EXPECT_EQ(made.out, "Sequence \"MAC\": 2 values\n");
    const std::string eeprom = "--serial eeprom --serial-start 0 --serial-end 3 "
                               "--serial-from-high --sequence MAC ";
    const RunResult r = run_cli(dir, program(eeprom + "--count 3"));
    EXPECT_EQ(r.status, 1);
    EXPECT_THAT(r.out, HasSubstr("Chip 2: serial number 001A2B3D\nChip 3: no serial number\n"));
    EXPECT_THAT(r.err, HasSubstr("The sequence \"MAC\" has no values left"));
    EXPECT_THAT(lines_of(run_cli(dir, "sequence MAC").out),
                ::testing::IsSupersetOf({"kind=list", "next=", "used=2", "left=0"}));
    // Known from now on: refused before any chip.
    EXPECT_EQ(run_cli(dir, program(eeprom)).status, 2);
    // A name taken, a file with a bad line, a sequence that does not exist.
    EXPECT_EQ(run_cli(dir, "sequence MAC --values '" + (dir / "macs.txt") + "'").status, 1);
    std::ofstream(dir / "bad.txt") << "0011\nXY\n";
    const RunResult bad = run_cli(dir, "sequence BAD --values '" + (dir / "bad.txt") + "'");
    EXPECT_EQ(bad.status, 2);
    EXPECT_THAT(bad.err, HasSubstr("Line 2: \"XY\" is not a hex value"));
    EXPECT_EQ(run_cli(dir, "sequence NONE").status, 1);
}

// Refused before any port is touched: nothing is sent, and the password never shows.
TEST_F(CliRecordsTest, ADatabaseThatCannotBeOpenedIsExitTwoWithoutItsPassword) {
    const std::string db = "--db postgresql://ann:s3cret@127.0.0.1:1/line ";
    for (const std::string& command :
         {program(db + "--trace"), db + kBoard + "--trace auto '" + (dir / "image.hex") + "'",
          db + "records", db + "sequence LINE", program("--db /proc/forbidden/x.sqlite")}) {
        SCOPED_TRACE(command);
        const RunResult r = run_cli(dir, command);
        EXPECT_EQ(r.status, 2);
        EXPECT_THAT(r.err, HasSubstr("Cannot open the records database "));
        EXPECT_THAT(r.err + r.out, Not(HasSubstr("s3cret")));
        EXPECT_THAT(r.err, Not(HasSubstr("\n> ")));
    }
}

} // namespace
} // namespace zz::test

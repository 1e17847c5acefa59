// What the records store reads and shows: its URIs (and what it says of one it cannot reach),
// list files, the images' SHA-256, and a record as a line of the CSV production log.
#include "records/chip_record.h"
#include "base/sha256.h"
#include "records_env.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <cstdlib>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace zz {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StrEq;

TEST(StoreUri, KindPathAndTheUriShownWithoutPassword) {
    setenv("XDG_DATA_HOME", "/data", 1);
    struct Case {
        const char* text;
        StoreUri::Kind kind;
        const char* shown;
    };
    const Case cases[] = {
        {"", StoreUri::Kind::sqlite, "sqlite:/data/ze-zuzu/production.sqlite"},
        {"sqlite:", StoreUri::Kind::sqlite, "sqlite:/data/ze-zuzu/production.sqlite"},
        {"sqlite:/srv/line.db", StoreUri::Kind::sqlite, "sqlite:/srv/line.db"},
        {"records.db", StoreUri::Kind::sqlite, "sqlite:records.db"},
        {"postgresql://", StoreUri::Kind::postgresql, "postgresql://"},
        {"postgresql://ann:s3cret@db:5433/line", StoreUri::Kind::postgresql,
         "postgresql://ann@db:5433/line"},
        {"postgres://ann@db/line?sslmode=require&password=s3cret&connect_timeout=3",
         StoreUri::Kind::postgresql, "postgres://ann@db/line?sslmode=require&connect_timeout=3"},
        {"postgresql://db/line?password=s3cret", StoreUri::Kind::postgresql,
         "postgresql://db/line"},
    };
    for (const Case& c : cases) {
        const StoreUri uri = parse_store_uri(c.text);
        EXPECT_EQ(uri.kind, c.kind) << c.text;
        EXPECT_EQ(uri.shown, c.shown) << c.text;
    }
    EXPECT_EQ(parse_store_uri("postgresql://ann:s3cret@db/line").conninfo,
              "postgresql://ann:s3cret@db/line");
    setenv("XDG_DATA_HOME", "relative", 1); // not absolute: ignored
    const std::string home = std::getenv("HOME") ? std::getenv("HOME") : "";
    setenv("HOME", "/home/ann", 1);
    EXPECT_EQ(default_spool_path(), "/home/ann/.local/share/ze-zuzu/pending-records.sqlite");
    setenv("HOME", home.c_str(), 1);
    unsetenv("XDG_DATA_HOME");
    EXPECT_THROW(parse_store_uri("mysql://db/line"), std::invalid_argument);
}

// A closed port on this machine refuses at once, and a server that takes the connection but
// never answers is given up at the deadline; the password never shows.
TEST(StoreUri, AStoreThatCannotBeReachedIsNamedWithoutItsPassword) {
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), size), 0);
    ASSERT_EQ(::listen(listener, 1), 0);
    ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &size);
    const std::string silent =
        "postgresql://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/line";
    testing::TempFolder folder;
    folder.write("not-a-folder", "");
    struct Case {
        std::string uri;
        ::testing::Matcher<const char*> message;
        ::testing::Matcher<bool> lost = ::testing::_;
    };
    const Case cases[] = {
        {"postgresql://ann:s3cret@127.0.0.1:1/line",
         HasSubstr("Cannot open the records database postgresql://ann@127.0.0.1:1/line: ")},
        {"postgresql://127.0.0.1:1/line?password=s3cret",
         HasSubstr("Cannot open the records database postgresql://127.0.0.1:1/line: ")},
        {"sqlite:" + (folder.path() / "not-a-folder" / "line.sqlite").string(),
         HasSubstr("Cannot open the records database sqlite:" + folder.path().string())},
        {"mysql://ann:s3cret@db/line", HasSubstr("Unknown kind of records database \"mysql\"")},
        {silent, StrEq("Cannot open the records database " + silent + ": no answer within 0.3 s"),
         true},
    };
    StoreOptions options;
    options.spool = folder.path() / "spool";
    options.deadline_ms = 300;
    for (const Case& c : cases)
        EXPECT_THAT([&] { RecordsStore::open(c.uri, options); },
                    testing::throws_store_error(
                        ::testing::AllOf(c.message, Not(HasSubstr("s3cret"))), c.lost))
            << c.uri;
    ::close(listener);
}

TEST(SequenceValues, OneHexValuePerLineEachOnce) {
    EXPECT_EQ(parse_sequence_values("00:1a:2b:3c:4d:5e\r\n# spare\n\n  0a-0b \nFF"),
              (std::vector<std::string>{"001A2B3C4D5E", "0A0B", "FF"}));
    const std::pair<const char*, const char*> broken[] = {
        {"01\n02\nxyz\n", "Line 3: \"xyz\" is not a hex value"},
        {"01\n0x02\n", "Line 2: \"0x02\" is not a hex value"},
        {"0A\n\n0a\n", "Line 3: 0A is on line 1 already"},
    };
    for (const auto& c : broken)
        EXPECT_THAT([&c] { parse_sequence_values(c.first); },
                    ::testing::ThrowsMessage<std::invalid_argument>(StrEq(c.second)));
}

TEST(ImageDigest, Sha256OfBytesAndFiles) {
    EXPECT_EQ(sha256_hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(sha256_hex("abc"),
              "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    testing::TempFolder folder;
    const std::string big(200'000, 'z'); // more than one read
    folder.write("image.hex", big);
    EXPECT_EQ(sha256_of_file(folder.path() / "image.hex"), sha256_hex(big));
    EXPECT_THROW(sha256_of_file(folder.path() / "missing.hex"), std::runtime_error);
}

TEST(ChipRecordCsv, ALineOfTheProductionLogAtTheStationsOffset) {
    ChipRecord r;
    r.time_ms = 7;
    r.utc_offset_min = -90;
    r.model = "RA-320";
    r.port = "/dev/ttyUSB0";
    r.chip = "12F629";
    r.image = "a,b.hex";
    r.checksum = "0x1234";
    r.serial = "0009";
    r.elapsed_ms = 812;
    const std::pair<ChipResult, std::string> cases[] = {
        {ChipResult::passed, "pass,"},
        {ChipResult::failed, "fail,"},
        {ChipResult::abandoned, "fail,abandoned"},
    };
    for (const auto& [result, tail] : cases) {
        r.result = result;
        EXPECT_EQ(csv_line(production_record(r)),
                  "1969-12-31T22:30:00.007-01:30,RA-320,/dev/ttyUSB0,12F629,\"a,b.hex\",0x1234,"
                  "0009," +
                      tail + ",812\n");
    }
}

} // namespace
} // namespace zz

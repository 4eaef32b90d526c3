// Every shared CPUID dump against its recorded decoding, field by field: a change to
// the identification or the naming shows up as the dump and field that changed.
#include <dirent.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "CpuRecord.h"
#include "cpu/CpuidDump.h"
#include "support/DataLines.h"

namespace {

// Adjacent literals join, so VEK_DATA_DIR and VEK_SOURCE_DIR must expand to string literals. Each
// dump is a .txt file in this folder, and its record is keyed by the file name without .txt.
const std::string DumpFolder = VEK_DATA_DIR "/cpuid/dumps";
const std::string ExpectedFile = VEK_SOURCE_DIR "/tests/data/cpuid-expected.txt";

// "[dump]" opens a dump's record; "Field = value" lines follow, value as cpuident prints it.
std::map<std::string, TRecordFields> ReadExpected(const std::vector<std::string>& lines) {
    std::map<std::string, TRecordFields> records;
    // This stays null until the first [name] line, so field lines before any header are dropped.
    TRecordFields* current = nullptr;
    for (const std::string& line : lines) {
        if (line.empty() || line[0] == '#') continue;
        if (line.front() == '[' && line.back() == ']') {
            // Indexing the map creates the record. A repeated header adds to the same record, and
            // a header with no fields still makes an entry, whose dump then reports every decoded
            // field as not recorded.
            current = &records[line.substr(1, line.size() - 2)];
            continue;
        }
        const size_t eq = line.find(" = ");
        // The line is split at the first " = ", so a value may itself contain " = ". Fields keep
        // their file order and repeats are kept, so the duplicate check in the test can see them.
        if (current && eq != std::string::npos) current->emplace_back(line.substr(0, eq), line.substr(eq + 3));
    }
    return records;
}

std::vector<std::string> DumpNames() {
    std::vector<std::string> names;
    if (DIR* dir = opendir(DumpFolder.c_str())) {
        while (dirent* entry = readdir(dir)) {
            const std::string name = entry->d_name;
            // The name must be longer than 4, so a file called just .txt gives no empty dump name.
            if (name.size() > 4 && name.compare(name.size() - 4, 4, ".txt") == 0)
                names.push_back(name.substr(0, name.size() - 4));
        }
        closedir(dir);
    }
    // readdir order is unspecified. Sorting fixes the order of failures and lets the stale-record
    // check use binary_search.
    std::sort(names.begin(), names.end());
    return names;
}

std::string ReadFile(const std::string& path) {
    // Binary mode hands the bytes, line endings included, to ReadCpuidDump unchanged.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// What the platform layer reads of a processor: only the leaves of CpuidLeavesRead.
TCpuidSnapshot LeavesRead(const TCpuidSnapshot& dump) {
    TCpuidSnapshot read;
    read.HasCpuid = dump.HasCpuid;
    for (uint32_t leaf : CpuidLeavesRead) {
        const auto found = dump.Leaves.find(leaf);
        // Leaves the dump lacks stay absent rather than being added as zeros.
        if (found != dump.Leaves.end()) read.Leaves.insert(*found);
    }
    return read;
}

}  // namespace

TEST(CpuidDumps, EveryFieldAsRecorded) {
    const std::vector<std::string> dumps = DumpNames();
    REQUIRE_DATA_LINES(dumps, DumpFolder);
    const std::map<std::string, TRecordFields> expected = ReadExpected(ReadLines(ExpectedFile));
    ASSERT_FALSE(expected.empty()) << "no recorded decodings in " << ExpectedFile;
    for (const std::string& dump : dumps) {
        const auto record = expected.find(dump);
        if (record == expected.end()) {
            ADD_FAILURE() << dump << ": no recorded decoding in " << ExpectedFile;
            continue;
        }
        const TCpuidDumpResult read = ReadCpuidDump(ReadFile(DumpFolder + "/" + dump + ".txt"));
        // ASSERT ends the whole test at the first dump that fails to parse, so the dumps after it
        // go unchecked.
        ASSERT_TRUE(read.Ok) << dump << ": " << read.Error;
        // The whole dump, and the leaves a machine's identification reads of it, decode alike.
        for (const bool leavesRead : {false, true}) {
            const std::string label = dump + (leavesRead ? " (leaves read)" : "");
            const TCpuidSnapshot snapshot = leavesRead ? LeavesRead(read.Snapshot) : read.Snapshot;
            const TRecordFields actual = RecordFields(GetCPUInfo(snapshot, false));
            // Copying into a map folds repeated field names together, so a size difference on the
            // next line means some field was recorded twice.
            std::map<std::string, std::string> want(record->second.begin(), record->second.end());
            EXPECT_EQ(want.size(), record->second.size()) << dump << ": a field is recorded twice";
            for (const auto& field : actual) {
                const auto w = want.find(field.first);
                if (w == want.end()) {
                    ADD_FAILURE() << label << " " << field.first << ": not recorded (decoded " << field.second << ")";
                    continue;
                }
                EXPECT_EQ(w->second, field.second) << label << " " << field.first;
                // Each matched field is erased, so whatever remains after the loop was recorded
                // but not decoded.
                want.erase(w);
            }
            for (const auto& left : want) ADD_FAILURE() << label << " " << left.first << ": recorded but not decoded";
        }
    }
    // A record whose dump has gone is stale.
    for (const auto& record : expected)
        EXPECT_TRUE(std::binary_search(dumps.begin(), dumps.end(), record.first))
            << record.first << ": recorded, but no such dump in " << DumpFolder;
}

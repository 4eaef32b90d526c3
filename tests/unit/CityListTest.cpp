#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "NodeList.h"
#include "support/PlainNodelist.h"

namespace {

// The city list as CITY reads it: the profile reading trims each value and strips one
// pair of enclosing quotes; the lookup shortens the address from its end.
class TListReader {
public:
    explicit TListReader(const std::string& text) {
        std::istringstream in(text);
        std::string line;
        bool inCity = false;
        while (std::getline(in, line)) {
            EXPECT_FALSE(line.empty()) << "a line without its CR";
            EXPECT_EQ(line.back(), '\r') << line;
            if (!line.empty() && line.back() == '\r') line.pop_back();
            if (line.empty() || line[0] == ';') continue;
            if (line[0] == '[') {
                inCity = line == "[City]";
                continue;
            }
            EXPECT_TRUE(inCity) << line;
            const size_t equals = line.find('=');
            EXPECT_NE(equals, std::string::npos) << line;
            if (equals == std::string::npos) continue;
            const std::string key = line.substr(0, equals);
            EXPECT_EQ(Values.count(key), 0u) << "key written twice: " << key;
            Values[key] = ProfileValue(line.substr(equals + 1));
        }
    }

    std::string Lookup(std::string address) const {
        while (!address.empty()) {
            auto found = Values.find(address);
            if (found != Values.end() && !found->second.empty()) return CityReadsAs(found->second);
            const size_t separator = address.find_last_of(".:/@");
            address = separator == std::string::npos ? std::string() : address.substr(0, separator);
        }
        return {};
    }

    std::map<std::string, std::string> Values;

private:
    static std::string ProfileValue(std::string value) {
        const std::string space = " \t\v\f\r\n";
        const size_t first = value.find_first_not_of(space);
        value =
            first == std::string::npos ? std::string() : value.substr(first, value.find_last_not_of(space) - first + 1);
        if (value.size() >= 2 && (value[0] == '"' || value[0] == '\'') && value.back() == value[0])
            value = value.substr(1, value.size() - 2);
        return value;
    }
};

std::string Convert(const std::string& text, std::vector<uint32_t> zones = {}) {
    TCityListBuilder builder(std::move(zones));
    builder.AddList("seg", text);
    builder.Finish();
    return builder.CityListText();
}

std::vector<std::string> MessageTexts(const TCityListBuilder& builder) {
    std::vector<std::string> texts;
    for (const TCityListMessage& m : builder.Messages())
        texts.push_back(m.File + ":" + std::to_string(m.Line) + ": " + m.Text);
    return texts;
}

TEST(CityList, LocationsAreWrittenSoThatCityAnswersThem) {
    struct Row {
        std::string Location, Value, Answer;
        bool Exact;
    } rows[] = {
        {"Moscow", "Moscow", "Moscow", true},
        {"New York NY", "New York NY", "New York NY", true},
        {"'s-Hertogenbosch", "'s-Hertogenbosch", "'s-Hertogenbosch", true},
        {"\"Quoted\"", "\"\"Quoted\"\"", "\"Quoted\"", true},
        {"'x'", "\"'x'\"", "'x'", true},
        {"\"", "\"", "\"", true},
        {"a=b", "a=b", "a=b", true},
        {"\xC0\xE9\xFF", "\xC0\xE9\xFF", "\xC0\xE9\xFF", true},
        {"\vTab", "\"\vTab\"", "\vTab", true},
        {"Town; the old one", "Town; the old one", "Town", false},
        {" Newark OH", " Newark OH", "Newark OH", false},
        {"Halifax NS ", "Halifax NS ", "Halifax NS", false},
        {std::string("A\0B", 3), "A", "A", false},
        {"A\rB", "A", "A", false},
        {"", "", "", true},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(CityValueText(row.Location), row.Value) << row.Location;
        EXPECT_EQ(CityAnswer(row.Location), row.Answer) << row.Location;
        EXPECT_EQ(InexactReason(row.Location).empty(), row.Exact) << row.Location;
        // What the reading makes of the written value is the answer.
        TListReader list("[City]\r\n1:1=" + row.Value + "\r\n");
        EXPECT_EQ(list.Lookup("1:1"), row.Answer) << row.Location;
    }
}

TEST(CityList, OneLinePerNetAndOnlyTheEntriesThatDiffer) {
    const std::string nodelist =
        ";A FidoNet Nodelist for a made-up day\r\n"
        ";S comment, with commas\r\n"
        "Zone,2,Europe,Brussels_Belgium,Z,32-1,9600,CM\r\n"
        ",1,Zone_Gate,Brussels_Belgium,Z,32-1,9600\r\n"
        ",2,Elsewhere,Ghent,Z,32-2,9600\n"
        "Region,50,Russia,Moscow,R,7-1,9600\r\n"
        ",1,Independent,Tver,R,7-2,9600\r\n"
        "Host,5020,Moscow_Net,Moscow,H,7-3,9600\r\n"
        "Hub,100,Hub_One,Moscow,H,7-4,9600\r\n"
        "Pvt,101,Private,Moscow,P,-Unpublished-,9600\r\n"
        "Hold,102,Holding,Zelenograd,P,7-5,9600\r\n"
        "Down,103,Sleeping,Moscow,P,7-6,9600\r\n"
        ",104,Plain,Moscow_Region,P,7-7,9600\r\n"
        "Point,1,First_Point,Moscow,P,7-8,9600\r\n"
        "Point,2,Second_Point,Podolsk,P,7-9,9600\r\n"
        "Host,5030,Saint_Petersburg,Saint_Petersburg,H,7-10,9600\r\n"
        ",1,Node,Saint_Petersburg,N,7-11,9600\r\n"
        "\x1A"
        "Host,9999,After_The_End,Nowhere,H,0,9600\r\n";
    EXPECT_EQ(Convert(nodelist),
              "; City list for CITY, made by citylist from seg\r\n"
              "[City]\r\n"
              "2:2=Brussels Belgium\r\n"
              "2:2/2=Ghent\r\n"
              "2:50=Moscow\r\n"
              "2:50/1=Tver\r\n"
              "2:5020=Moscow\r\n"
              "2:5020/102=Zelenograd\r\n"
              "2:5020/104=Moscow Region\r\n"
              "2:5020/104.1=Moscow\r\n"
              "2:5020/104.2=Podolsk\r\n"
              "2:5030=Saint Petersburg\r\n");
}

TEST(CityList, PointListsByBoss) {
    const std::string points =
        "; points of two nodes\n"
        "Boss,2:5020/104\n"
        ",1,First,Moscow_Region,P,-Unpublished-,300\n"
        "Pvt,3,Third,Khimki,P,-Unpublished-,300\n"
        "Point,4,Fourth,Moscow,P,-Unpublished-,300\n"
        "Boss,2:9000/1@fidonet\n"
        "Hold,1,Lone,Far_Away,P,-Unpublished-,300\n";
    TCityListBuilder builder;
    builder.AddList("nodes",
                    "Zone,2,Europe,Brussels,Z,1,9600\nHost,5020,Moscow,Moscow,H,1,9600\n"
                    ",104,Plain,Moscow_Region,P,1,9600\n");
    builder.AddList("points", points);
    builder.Finish();
    TListReader list(builder.CityListText());
    EXPECT_EQ(list.Values, (std::map<std::string, std::string>{{"2:2", "Brussels"},
                                                               {"2:5020", "Moscow"},
                                                               {"2:5020/104", "Moscow Region"},
                                                               {"2:5020/104.3", "Khimki"},
                                                               {"2:5020/104.4", "Moscow"},
                                                               {"2:9000/1.1", "Far Away"}}));
    EXPECT_TRUE(builder.Messages().empty()) << MessageTexts(builder)[0];
    EXPECT_EQ(builder.Stats().Entries, 7u);
    EXPECT_EQ(builder.Stats().Nets, 2u);
    EXPECT_EQ(builder.Stats().Lines, 6u);
}

TEST(CityList, UnreadableLinesAreReportedWithFileAndLineAndSkipped) {
    TCityListBuilder builder;
    builder.AddList("seg",
                    "Host,5020,Moscow,Moscow,H,1,9600\n"  // 1: no zone yet
                    ",1,Node,Moscow,N,1,9600\n"  // 2: no zone yet
                    "Zone,2,Europe,Brussels,Z,1,9600\n"  // 3
                    "Hosst,5030,Typo,Somewhere,H,1,9600\n"  // 4
                    ",x1,Bad_Number,Somewhere,N,1,9600\n"  // 5
                    ",70000,Too_Big,Somewhere,N,1,9600\n"  // 6
                    ",7,Short\n"  // 7
                    "Boss,5020\n"  // 8
                    ",1,Point_Of_Nothing,Somewhere,P,1,9600\n"  // 9
                    "Host,5040,Net,Tula,H,1,9600\n"  // 10
                    "Point,0,Zero,Tula,P,1,9600\n"  // 11
                    ",3,Node,Tula,N,1,9600\n"  // 12
                    ",3,Node_Again,Orel,N,1,9600\n"  // 13
                    ",4,Odd,_Tula;_old,N,1,9600\n"  // 14
                    ",5,Nameless,,N,1,9600\n");  // 15
    builder.Finish();
    const std::vector<std::string> messages = MessageTexts(builder);
    const std::vector<std::string> expected = {
        "seg:1: no Zone line before it (give the zone with --zone); line skipped",
        "seg:2: no Zone line before it (give the zone with --zone); line skipped",
        "seg:4: unknown keyword \"Hosst\"; line skipped",
        "seg:5: number \"x1\" is not 0 to 65535; line skipped",
        "seg:6: number \"70000\" is not 0 to 65535; line skipped",
        "seg:7: fewer than four fields; line skipped",
        "seg:8: Boss without a zone:net/node address; line skipped",
        "seg:9: point of a Boss line that could not be read; line skipped",
        "seg:11: point number 0; line skipped",
        "seg:13: 2:5040/3 listed again (first on line 12); this entry is kept",
        "seg:14: location \" Tula; old\": a \";\" starts a comment in a city list; CITY answers \"Tula\"",
        "seg:15: 2:5040/5 has no location, and a city list cannot say so; CITY answers \"Tula\"",
    };
    EXPECT_EQ(messages, expected);
    TListReader list(builder.CityListText());
    EXPECT_EQ(list.Values,
              (std::map<std::string, std::string>{{"2:2", "Brussels"}, {"2:5040", "Tula"}, {"2:5040/3", "Orel"}}));
}

TEST(CityList, ZonesToKeepAndTheZoneOfASegment) {
    const std::string segment =
        "Host,5020,Moscow,Moscow,H,1,9600\n,1,Node,Tver,N,1,9600\n"
        "Zone,1,America,Surrey_BC,Z,1,9600\nHost,261,Baltimore,Baltimore,H,1,9600\n";
    EXPECT_EQ(Convert(segment, {2}),
              "; City list for CITY, made by citylist from seg\r\n[City]\r\n"
              "2:5020=Moscow\r\n2:5020/1=Tver\r\n");
    EXPECT_EQ(Convert(segment, {2, 1}),
              "; City list for CITY, made by citylist from seg\r\n[City]\r\n"
              "1:1=Surrey BC\r\n1:261=Baltimore\r\n2:5020=Moscow\r\n2:5020/1=Tver\r\n");
}

TEST(CityList, LaterListsReplaceEarlierEntries) {
    TCityListBuilder builder;
    builder.AddList("old", "Zone,2,Europe,Brussels,Z,1,9600\nHost,5020,Moscow,Moscow,H,1,9600\n,1,N,Tver,N,1,9600\n");
    builder.AddList("new", "Zone,2,Europe,Brussels,Z,1,9600\nHost,5020,Moscow,Moskva,H,1,9600\n,1,N,Moskva,N,1,9600\n");
    builder.Finish();
    EXPECT_TRUE(builder.Messages().empty());
    TListReader list(builder.CityListText());
    EXPECT_EQ(list.Values, (std::map<std::string, std::string>{{"2:2", "Brussels"}, {"2:5020", "Moskva"}}));
}

// Random nodelists with few distinct places: whatever the list leaves out, every
// address answers its own location.
TEST(CityList, EveryEntryAnswersItsLocationOnGeneratedLists) {
    std::mt19937 random(12345);
    const char* const places[] = {"Moscow", "Tver", "Tula", "'s-Gravenhage", "\"Big\"", "Orel_Region", "\xE9vry"};
    auto place = [&] { return std::string(places[random() % 7]); };
    for (int round = 0; round < 40; ++round) {
        std::string text;
        std::map<std::string, std::string> expected;
        for (uint32_t zone = 1; zone <= 2; ++zone) {
            std::string where = place();
            text += "Zone," + std::to_string(zone) + ",Z," + where + ",S,1,9600\n";
            expected[std::to_string(zone) + ":" + std::to_string(zone) + "/0"] = where;
            for (int net = 0; net < 4; ++net) {
                const std::string netNumber = std::to_string(100 + net * 7 + int(random() % 5));
                where = place();
                text += (random() % 3 ? "Host," : "Region,") + netNumber + ",N," + where + ",S,1,9600\n";
                expected[std::to_string(zone) + ":" + netNumber + "/0"] = where;
                for (int node = 1; node < 12; node += 1 + int(random() % 3)) {
                    where = place();
                    const char* keywords[] = {"", "Hub", "Pvt", "Hold", "Down"};
                    text += std::string(keywords[random() % 5]) + "," + std::to_string(node) + ",N," + where +
                            ",S,1,9600\n";
                    const std::string address = std::to_string(zone) + ":" + netNumber + "/" + std::to_string(node);
                    expected[address] = where;
                    for (int point = 1; point < 4; point += 1 + int(random() % 3)) {
                        where = place();
                        text += "Point," + std::to_string(point) + ",P," + where + ",S,1,9600\n";
                        expected[address + "." + std::to_string(point)] = where;
                    }
                }
            }
        }
        TCityListBuilder builder;
        builder.AddList("gen", text);
        builder.Finish();
        ASSERT_TRUE(builder.Messages().empty()) << MessageTexts(builder)[0];
        TListReader list(builder.CityListText());
        for (auto& [address, location] : expected) {
            std::string blanks = location;
            for (char& c : blanks)
                if (c == '_') c = ' ';
            ASSERT_EQ(list.Lookup(address), blanks) << address << " in round " << round;
        }
        EXPECT_LT(builder.Stats().Lines, expected.size());
    }
}

std::string ReadData(const std::string& name) {
    std::ifstream in(std::string(VEK_DATA_DIR) + "/nodelist/" + name, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The real lists: each entry's location comes back, or the entry was reported.
TEST(CityList, RealNodelistsAnswerEveryNode) {
    struct Row {
        std::string Name;
        size_t Entries;
    } rows[] = {{"nodelist.122", 2687}, {"nodelist.003", 33583}};
    for (const Row& row : rows) {
        const std::string text = ReadData(row.Name);
        ASSERT_FALSE(text.empty()) << row.Name;
        TCityListBuilder builder;
        builder.AddList(row.Name, text);
        builder.Finish();
        EXPECT_EQ(builder.Stats().Entries, row.Entries);
        std::map<size_t, std::string> reported;
        for (const TCityListMessage& m : builder.Messages()) {
            EXPECT_NE(m.Text.find("CITY drops blanks at its ends"), std::string::npos) << m.Line << ": " << m.Text;
            reported[m.Line] = m.Text;
        }
        TListReader list(builder.CityListText());
        size_t checked = 0, inexact = 0;
        for (const TPlainNode& node : ReadPlainNodes(text)) {
            const std::string answer = list.Lookup(node.Address);
            if (reported.count(node.Line)) {
                ++inexact;
                // A nodelist location holds no line break: only the comment and the blanks go.
                EXPECT_EQ(answer, CityReadsAs(node.Location)) << row.Name << ":" << node.Line;
            } else {
                EXPECT_EQ(answer, node.Location) << row.Name << ":" << node.Line;
            }
            ++checked;
        }
        EXPECT_EQ(checked, row.Entries);
        EXPECT_EQ(inexact, reported.size());
        EXPECT_LT(builder.Stats().Lines, row.Entries);
    }
}

}  // namespace

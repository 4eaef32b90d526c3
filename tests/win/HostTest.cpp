// The stand-in host: its JSON and template code directly, and tbphost.exe
// driving the real plug-in through pipes.
#include <gtest/gtest.h>
#include <windows.h>

#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "../../tools/tbphost/Json.h"
#include "../../tools/tbphost/Template.h"

namespace {

// ---- JSON ------------------------------------------------------------------

std::string AllBytes() {
    std::string s;
    for (int i = 0; i < 256; ++i) s += static_cast<char>(i);
    return s;
}

TEST(HostJson, AllByteValuesRoundTripThroughAsciiText) {
    const std::string bytes = AllBytes();
    const std::string text = json::Dump(json::Value::String(bytes));
    for (unsigned char c : text) {
        EXPECT_GE(c, 0x20) << text;
        EXPECT_LT(c, 0x7F) << text;
    }
    json::Value back = json::Parse(text);
    ASSERT_EQ(back.kind, json::Value::Kind::String);
    EXPECT_EQ(back.string, bytes);
    // Each byte is exactly one \u escape, quote, backslash or itself.
    EXPECT_EQ(text.substr(0, 13), "\"\\u0000\\u0001");
    EXPECT_NE(text.find("!\\\"#"), std::string::npos);
    EXPECT_NE(text.find("[\\\\]"), std::string::npos);
    EXPECT_NE(text.find("~\\u007f\\u0080"), std::string::npos);
    EXPECT_EQ(text.substr(text.size() - 7), "\\u00ff\"");
}

TEST(HostJson, StringsDecodeToBytes) {
    struct Case {
        std::string json;
        std::string bytes;
    } cases[] = {
        {R"("plain")", "plain"},         {R"("\u00e9\u00FF\u0000")", std::string("\xE9\xFF\0", 3)},
        {"\"\xC3\xA9\"", "\xE9"},  // raw UTF-8 is decoded too
        {"\"\xC2\x80\"", "\x80"},        {R"("\"\\\/\b\f\n\r\t")", "\"\\/\b\f\n\r\t"},
        {R"("C:\\x.exe")", "C:\\x.exe"}, {R"("")", ""},
    };
    for (const Case& c : cases) {
        json::Value v = json::Parse(c.json);
        ASSERT_EQ(v.kind, json::Value::Kind::String) << c.json;
        EXPECT_EQ(v.string, c.bytes) << c.json;
    }
}

TEST(HostJson, DocumentsParseAndWriteBack) {
    struct Case {
        std::string in, out;
    } cases[] = {
        {R"({"macro": "PVER", "args": ["C:\\x.exe", "#vma"]})", R"({"macro": "PVER", "args": ["C:\\x.exe", "#vma"]})"},
        {R"( {"a":[1,-2,3.5,1e3,true,false,null,{}, []]} )", R"({"a": [1, -2, 3.5, 1000, true, false, null, {}, []]})"},
        {R"([])", R"([])"},
        {R"(213213)", R"(213213)"},
        {R"(-2)", R"(-2)"},
    };
    for (const Case& c : cases) EXPECT_EQ(json::Dump(json::Parse(c.in)), c.out) << c.in;
}

TEST(HostJson, MalformedOrWideTextIsRejected) {
    const char* cases[] = {
        R"("\u0100")",  // above U+00FF
        "\"\xC4\x80\"",  // the same, raw
        R"("\ud83d\ude00")",  // surrogates
        "\"\xC3\"",  // truncated UTF-8
        "\"\xC0\x80\"",  // overlong
        "\"\xFF\"",  // not UTF-8
        "\"a\nb\"",  // raw control character
        R"("abc)",  // unterminated
        R"("\x")",  // unknown escape
        R"("\u00g0")",
        R"({"a": 1,})",
        R"({"a" 1})",
        R"({"a": 1, "a": 2})",  // duplicate member
        R"([1 2])",
        R"(01)",
        R"(1.)",
        R"(-)",
        R"(tru)",
        R"({} x)",
        "",
    };
    for (const char* c : cases) EXPECT_THROW(json::Parse(c), json::ParseError) << c;
    std::string deep(100, '[');
    EXPECT_THROW(json::Parse(deep + std::string(100, ']')), json::ParseError);
}

TEST(HostJson, Int32Fields) {
    int32_t n = 0;
    EXPECT_TRUE(json::AsInt32(json::Parse("-2147483648"), n));
    EXPECT_EQ(n, INT32_MIN);
    EXPECT_TRUE(json::AsInt32(json::Parse("300"), n));
    EXPECT_EQ(n, 300);
    EXPECT_FALSE(json::AsInt32(json::Parse("2147483648"), n));
    EXPECT_FALSE(json::AsInt32(json::Parse("1.5"), n));
    EXPECT_FALSE(json::AsInt32(json::Parse("\"3\""), n));
}

// ---- Template --------------------------------------------------------------

tmpl::NameKind Classify(const std::string& name) {
    static const std::set<std::string> plugin = {"PVER", "FIDO", "SWATCH", "VEKMACROVERSION"};
    static const std::set<std::string> host = {"OFROMADDR", "TO"};
    std::string key = tmpl::Upper(name);
    if (host.count(key)) return tmpl::NameKind::Host;
    if (plugin.count(key)) return tmpl::NameKind::Plugin;
    return tmpl::NameKind::None;
}

std::string Picture(const std::string& text) { return tmpl::Describe(tmpl::Parse(text, Classify)); }

TEST(HostTemplate, ParsesOccurrencesAndArguments) {
    struct Case {
        const char* text;
        const char* picture;
    } cases[] = {
        {"no macros", "'no macros'"},
        {"", ""},
        {"%PVER", "{PVER}"},
        {"a %pver b", "'a '{pver}' b'"},
        {"%PVERX %PVER_1 %PVER!", "'%PVERX %PVER_1 '{PVER}'!'"},  // longest name
        {"%Unknown(x, y)", "'%Unknown(x, y)'"},
        {"%% %%PVER % %. 100%", "'% %PVER % %. 100%'"},
        {"%PVER()", "{PVER()}"},
        {"%PVER( \t)", "{PVER()}"},
        {"%PVER(\"\")", "{PVER(\"\")}"},
        {"%PVER(,)", "{PVER(|)}"},
        {"%PVER(  C:\\x.exe ,\t#vma  )", "{PVER('C:\\x.exe'|'#vma')}"},
        {"%PVER(a b, c)", "{PVER('a b'|'c')}"},
        {"%PVER(\"quoted, arg\", \"with ) paren\")", "{PVER(\"quoted, arg\"|\"with ) paren\")}"},
        {"%PVER(\"say \"\"hi\"\"\")", "{PVER(\"say \"hi\"\")}"},
        {"%PVER( \"  kept  \" )", "{PVER(\"  kept  \")}"},
        {"%PVER(ab\"cd\")", "{PVER('ab\"cd\"')}"},  // quotes only count at the start
        {"%PVER(\"%FIDO\")", "{PVER(\"%FIDO\")}"},  // quoted text is not expanded
        {"%FIDO(%OFromAddr)", "{FIDO(<OFromAddr>)}"},
        {"%FIDO( <%OFromAddr> )", "{FIDO('<'<OFromAddr>'>')}"},
        {"%OFromAddr(x)", "<OFromAddr>'(x)'"},  // host macros take no list
        {"%PVER(%FIDO(a, b), %Swatch)", "{PVER({FIDO('a'|'b')}|{Swatch})}"},
        {"%PVER(%%, 50%)", "{PVER('%'|'50%')}"},
        {"%PVER (x)", "{PVER}' (x)'"},
        {"%PVER(x", "'%PVER(x'"},  // unclosed list
        {"%PVER(\"x)", "'%PVER(\"x)'"},  // unclosed quote
        {"%PVER(\"x\" y)", "'%PVER(\"x\" y)'"},  // text after a quote
        {"%PVER(%FIDO(x)", "'%PVER('{FIDO('x')}"},  // outer broken, inner fine
        {"%FIDO(%PVER(x, \"y)", "'%FIDO(%PVER(x, \"y)'"},
        {"%PVER(x) %To, %to", "{PVER('x')}' '<To>', '<to>"},
        {"line1\r\n%VekMacroVersion\r\n", "'line1\r\n'{VekMacroVersion}'\r\n'"},
    };
    for (const Case& c : cases) EXPECT_EQ(Picture(c.text), c.picture) << c.text;
}

TEST(HostTemplate, UnclosedListsNestedDeeplyStayLinear) {
    // Every "(" is parsed once, so this finishes at once instead of in 2^n steps.
    std::string text;
    for (int i = 0; i < 40; ++i) text += "%PVER(";
    EXPECT_EQ(Picture(text), "'" + text + "'");
}

TEST(HostTemplate, ListsNestedTooDeeplyAreText) {
    const int extra = 5, depth = tmpl::MaxNesting + extra;
    std::string text, expected;
    for (int i = 0; i < depth; ++i) text += "%FIDO(";
    text += "x" + std::string(depth, ')');
    for (int i = 0; i < tmpl::MaxNesting; ++i) expected += "{FIDO(";
    expected += "'";
    for (int i = 0; i < extra; ++i) expected += "%FIDO(";
    expected += "x'";
    for (int i = 0; i < tmpl::MaxNesting; ++i) expected += ")}";
    expected += "'" + std::string(extra, ')') + "'";
    EXPECT_EQ(Picture(text), expected);
}

TEST(HostTemplate, ExpandsArgumentsFirstThenTheMacro) {
    std::vector<std::string> log;
    tmpl::PluginCall call = [&](const std::string& name, const std::vector<std::string>& args) {
        std::string entry = name + "(";
        for (size_t i = 0; i < args.size(); ++i) entry += (i ? "|" : "") + args[i];
        entry += ")";
        log.push_back(entry);
        return "[" + tmpl::Upper(name) + "#" + std::to_string(args.size()) + "]";
    };
    tmpl::HostValue host = [](const std::string& name) {
        return tmpl::Upper(name) == "OFROMADDR" ? std::string("Joe <a@f1.n2.z3.fidonet.org>") : std::string("T");
    };
    std::string out =
        tmpl::Expand(tmpl::Parse("Re: %Fido(%OFromAddr) %pver(%swatch, \" %TO \") %% %x", Classify), call, host);
    EXPECT_EQ(out, "Re: [FIDO#1] [PVER#2] % %x");
    std::vector<std::string> expected = {"Fido(Joe <a@f1.n2.z3.fidonet.org>)", "swatch()", "pver([SWATCH#0]| %TO )"};
    EXPECT_EQ(log, expected);
}

// ---- tbphost.exe with the real plug-in -------------------------------------

std::string BinDir() {
    char path[MAX_PATH];
    DWORD n = GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string s(path, n);
    return s.substr(0, s.find_last_of("\\/") + 1);
}

std::string SystemDll(const char* name) {
    char dir[MAX_PATH];
    UINT n = GetSystemDirectoryA(dir, MAX_PATH);
    return std::string(dir, n) + "\\" + name;
}

std::string HostExe() { return BinDir() + "tbphost.exe"; }
std::string PluginPath() { return BinDir() + "TBPvekMacro.tbp"; }

// Quoting as the C runtime splits a command line.
std::string Quote(const std::string& arg) {
    if (!arg.empty() && arg.find_first_of(" \t\"") == std::string::npos) return arg;
    std::string out = "\"";
    size_t slashes = 0;
    for (char c : arg) {
        if (c == '\\') {
            ++slashes;
            continue;
        }
        out.append(c == '"' ? slashes * 2 + 1 : slashes, '\\');
        slashes = 0;
        out += c;
    }
    out.append(slashes * 2, '\\');
    return out + "\"";
}

struct RunResult {
    DWORD exitCode = 0;
    std::string out, err;
};

struct PipeJob {
    HANDLE handle;
    std::string data;
};

DWORD WINAPI WriteAll(void* param) {
    auto* job = static_cast<PipeJob*>(param);
    const char* p = job->data.data();
    size_t left = job->data.size();
    while (left > 0) {
        DWORD written = 0;
        if (!WriteFile(job->handle, p, static_cast<DWORD>(left), &written, nullptr)) break;
        p += written;
        left -= written;
    }
    CloseHandle(job->handle);
    return 0;
}

DWORD WINAPI ReadAll(void* param) {
    auto* job = static_cast<PipeJob*>(param);
    char buffer[4096];
    DWORD got = 0;
    while (ReadFile(job->handle, buffer, sizeof buffer, &got, nullptr) && got > 0) job->data.append(buffer, got);
    CloseHandle(job->handle);
    return 0;
}

RunResult RunHost(const std::vector<std::string>& args, const std::string& input = "") {
    SECURITY_ATTRIBUTES sa = {sizeof sa, nullptr, TRUE};
    HANDLE inRead, inWrite, outRead, outWrite, errRead, errWrite;
    EXPECT_TRUE(CreatePipe(&inRead, &inWrite, &sa, 0));
    EXPECT_TRUE(CreatePipe(&outRead, &outWrite, &sa, 0));
    EXPECT_TRUE(CreatePipe(&errRead, &errWrite, &sa, 0));
    SetHandleInformation(inWrite, HANDLE_FLAG_INHERIT, 0);
    SetHandleInformation(outRead, HANDLE_FLAG_INHERIT, 0);
    SetHandleInformation(errRead, HANDLE_FLAG_INHERIT, 0);

    std::string cmd = Quote(HostExe());
    for (const std::string& a : args) cmd += " " + Quote(a);
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdInput = inRead;
    si.hStdOutput = outWrite;
    si.hStdError = errWrite;
    PROCESS_INFORMATION pi = {};
    std::vector<char> line(cmd.begin(), cmd.end());
    line.push_back('\0');
    BOOL started = CreateProcessA(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si, &pi);
    CloseHandle(inRead);
    CloseHandle(outWrite);
    CloseHandle(errWrite);
    RunResult r;
    if (!started) {
        ADD_FAILURE() << "cannot start " << cmd;
        CloseHandle(inWrite);
        CloseHandle(outRead);
        CloseHandle(errRead);
        r.exitCode = ~0u;
        return r;
    }
    PipeJob in{inWrite, input}, out{outRead, {}}, err{errRead, {}};
    HANDLE threads[3] = {CreateThread(nullptr, 0, WriteAll, &in, 0, nullptr),
                         CreateThread(nullptr, 0, ReadAll, &out, 0, nullptr),
                         CreateThread(nullptr, 0, ReadAll, &err, 0, nullptr)};
    WaitForMultipleObjects(3, threads, TRUE, INFINITE);
    for (HANDLE t : threads) CloseHandle(t);
    WaitForSingleObject(pi.hProcess, INFINITE);
    GetExitCodeProcess(pi.hProcess, &r.exitCode);
    CloseHandle(pi.hProcess);
    CloseHandle(pi.hThread);
    r.out = out.data;
    r.err = err.data;
    return r;
}

const std::string VersionMacro = "vek Macro v0.6/5.12 (Morvil/QTZ)";

class HostExeTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(GetFileAttributesA(HostExe().c_str()), INVALID_FILE_ATTRIBUTES) << HostExe();
        ASSERT_NE(GetFileAttributesA(PluginPath().c_str()), INVALID_FILE_ATTRIBUTES) << PluginPath();
    }
};

TEST_F(HostExeTest, InfoListsTheIdentity) {
    RunResult r = RunHost({"info", PluginPath()});
    EXPECT_EQ(r.exitCode, 0u) << r.err;
    const std::string head =
        "Name: vek Diveri\n"
        "Version: 0.6/5.12 (Morvil/QTZ)\n"
        "Status: 0\n"
        "NeedConfig: 1\n"
        "NeedCOM: 0\n"
        "Macros: swatch, sysinfo, pver, fido, city, vekmacroversion\n"
        "Info:\n"
        "<html><h2>vekMacro 0.6/5.12 (Morvil/QTZ)</h2><hr><h3>Contacts</h3>";
    EXPECT_EQ(r.out.substr(0, head.size()), head);
    const std::string tail = "<hr><p>More info in readme.txt</p></html>\n";
    ASSERT_GE(r.out.size(), tail.size());
    EXPECT_EQ(r.out.substr(r.out.size() - tail.size()), tail);
}

TEST_F(HostExeTest, CallWritesTheResultAndExitsByCode) {
    struct Case {
        std::vector<std::string> args;
        std::string out;
        DWORD exitCode;
        std::string code;
    } cases[] = {
        {{"VEKMACROVERSION"}, VersionMacro, 0, "213213\n"},
        {{"vekMacroVersion", "ignored", "too"}, VersionMacro, 0, "213213\n"},
        {{"NOSUCH"}, "<none>", 3, "-2\n"},
        {{"PVER "}, "<none>", 3, "-2\n"},
        {{"PVER", ""}, "<none>", 0, "213213\n"},  // empty path: no file read
        {{"fido", "Joe Bloggs"}, "Joe Bloggs", 0, "213213\n"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"call", "--code", PluginPath()};
        args.insert(args.end(), c.args.begin(), c.args.end());
        RunResult r = RunHost(args);
        EXPECT_EQ(r.out, c.out) << c.args[0];
        EXPECT_EQ(r.exitCode, c.exitCode) << c.args[0];
        EXPECT_EQ(r.err, c.code) << c.args[0];
    }
    RunResult quiet = RunHost({"call", PluginPath(), "VEKMACROVERSION", "--code"});
    EXPECT_EQ(quiet.out, VersionMacro);
    EXPECT_EQ(quiet.err, "");  // after MACRO, --code is an argument
}

TEST_F(HostExeTest, CallPassesBytesUnchanged) {
    // FIDO gives back any text that is not a gateway address.
    std::string text = "a\r\nb\nc\x01\x7F\xE9\xFF end";
    RunResult r = RunHost({"call", PluginPath(), "FIDO", text});
    EXPECT_EQ(r.exitCode, 0u) << r.err;
    EXPECT_EQ(r.out, text);
}

TEST_F(HostExeTest, LoadAndUsageErrorsExitWithTwo) {
    const std::string notDll = BinDir() + "not-a-dll.tbp";
    std::ofstream(notDll, std::ios::binary) << "plain text, no module";
    struct Case {
        std::vector<std::string> args;
        std::string message;
    } cases[] = {
        {{"info", BinDir() + "no-such-plugin.tbp"}, "cannot find"},
        // The platform's message about the file names it.
        {{"info", notDll}, "cannot load " + notDll + ": "},
        {{"call", SystemDll("kernel32.dll"), "X"}, "not a plug-in: missing exports TBP_Initialize, TBP_Finalize"},
        {{"info"}, "usage:"},
        {{"frobnicate", PluginPath()}, "unknown command frobnicate"},
        {{"call", PluginPath()}, "call needs PLUGIN and MACRO"},
        {{"expand", "-D", "bad name=1", PluginPath()}, "bad host macro definition"},
    };
    for (const Case& c : cases) {
        RunResult r = RunHost(c.args);
        EXPECT_EQ(r.exitCode, 2u) << c.args[0];
        EXPECT_EQ(r.out, "") << c.args[0];
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_EQ(r.err.find("%1"), std::string::npos) << r.err;
    }
    // Once from the host, once in the platform's message.
    const std::string err = RunHost({"info", notDll}).err;
    const size_t first = err.find(notDll);
    EXPECT_NE(first, std::string::npos) << err;
    EXPECT_NE(err.find(notDll, first + notDll.size()), std::string::npos) << err;
    DeleteFileA(notDll.c_str());
}

TEST_F(HostExeTest, BatchReportsResultsAndProviderCalls) {
    const std::string pathArg(300, 'p');
    struct Case {
        std::string request, reply;
    } cases[] = {
        {R"({"macro": "VEKMACROVERSION", "args": ["x"]})",
         R"j({"code": 213213, "text": "vek Macro v0.6/5.12 (Morvil/QTZ)", "calls": [], "result_code": 213213, )j"
         R"("result_calls": 1, "refs": {"result": [1, 1], "args": [1, 1]}})"},
        {R"({"macro": "PVER", "name_len": 3})",
         R"({"code": -2, "text": "<none>", "calls": [], "result_code": -2, "result_calls": 1, )"
         R"("refs": {"result": [1, 1], "args": [1, 1]}})"},
        {R"({"macro": "PVER", "name_len": 0})",
         R"({"code": -2, "text": null, "calls": [], "result_code": null, "result_calls": 0, )"
         R"("refs": {"result": [1, 1], "args": [1, 1]}})"},
        {R"({"macro": "x", "name_len": -1, "null_result": true, "null_args": true})",
         R"({"code": -2, "text": null, "calls": [], "result_code": null, "result_calls": 0, )"
         R"("refs": {"result": null, "args": null}})"},
        {R"({"macro": "pVeR", "args": ["", "#vma"]})",
         R"({"code": 213213, "text": "<none>", "calls": [["count"], ["len", 0], ["copy", 0, 0], ["count"], )"
         R"(["len", 1], ["copy", 1, 4]], "result_code": 213213, "result_calls": 1, )"
         R"("refs": {"result": [1, 1], "args": [1, 1]}})"},
        {R"({"macro": "FIDO", "args": ["\u00e9t\u00e9\r\n"], "count": 1})",
         R"({"code": 213213, "text": "\u00e9t\u00e9\u000d\u000a", "calls": [["count"], ["len", 0], )"
         R"(["copy", 0, 5]], "result_code": 213213, "result_calls": 1, "refs": {"result": [1, 1], "args": [1, 1]}})"},
        {R"({"macro": "FIDO", "args": ["dropped"], "count": 0})",
         R"({"code": 213213, "text": "<none>", "calls": [["count"]], "result_code": 213213, "result_calls": 1, )"
         R"("refs": {"result": [1, 1], "args": [1, 1]}})"},
        {R"({"macro": "vekmacroversion", "null_args": true})",
         R"j({"code": 213213, "text": "vek Macro v0.6/5.12 (Morvil/QTZ)", "calls": [], "result_code": 213213, )j"
         R"("result_calls": 1, "refs": {"result": [1, 1], "args": null}})"},
        {R"({"macro": 5})", R"({"error": "\"macro\" must be a string"})"},
        {R"({"macro": "X", "agrs": []})", R"({"error": "unknown field \"agrs\""})"},
        {R"({"macro": "\u0100"})", R"({"error": "code point above U+00FF at offset 11"})"},
        {R"({"macro": "X", "name_len": 1.5})", R"({"error": "\"name_len\" must be a 32-bit integer"})"},
        {R"(<not json>)", R"({"error": "unexpected character at offset 0"})"},
        {R"(nope)", R"({"error": "expected 'null' at offset 1"})"},
        {R"(["macro"])", R"({"error": "a request must be an object"})"},
    };
    std::string input, expected;
    for (const Case& c : cases) {
        input += c.request + "\n\n";  // blank lines are skipped
        expected += c.reply + "\n";
    }
    // The buffer grows to the longest argument and keeps its size.
    input += R"({"macro": "PVER", "args": [")" + pathArg + R"(", "#vma"]})" + "\r\n";
    RunResult r = RunHost({"batch", PluginPath()}, input);
    EXPECT_EQ(r.exitCode, 0u) << r.err;
    ASSERT_GT(r.out.size(), expected.size());
    EXPECT_EQ(r.out.substr(0, expected.size()), expected);
    const std::string last = r.out.substr(expected.size());
    EXPECT_EQ(last.substr(0, 26), R"({"code": 213213, "text": ")");
    EXPECT_NE(last.find(R"(", "calls": [["count"], ["len", 0], ["copy", 0, 300], ["count"], ["len", 1], )"
                        R"(["copy", 1, 300]], "result_code": 213213, "result_calls": 1, )"
                        R"("refs": {"result": [1, 1], "args": [1, 1]}})"
                        "\n"),
              std::string::npos)
        << last;
}

TEST_F(HostExeTest, ExpandFillsATemplate) {
    const std::string Binary("bytes \xE9\0\x1A\r\n end", 15);
    struct Case {
        std::vector<std::string> options;
        std::string templ, out;
    } cases[] = {
        {{}, "Hello from %VekMacroVersion!\r\n", "Hello from " + VersionMacro + "!\r\n"},
        {{}, "%vekmacroversion(%Unknown, \"a, b\")|%Unknown(x)|100%%|%", VersionMacro + "|%Unknown(x)|100%|%"},
        {{"-D", "OFromAddr=Joe Bloggs"}, "From: %OFromAddr -> %FIDO(%ofromaddr)", "From: Joe Bloggs -> Joe Bloggs"},
        {{"-DTo=x"}, "%FIDO(\"%To\") %FIDO( %To ) %To(1)", "%To x x(1)"},
        {{}, "%FIDO(unclosed", "%FIDO(unclosed"},
        {{}, "%PVER()", "<none>"},
        {{}, Binary, Binary},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"expand"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        args.push_back(PluginPath());
        RunResult r = RunHost(args, c.templ);
        EXPECT_EQ(r.exitCode, 0u) << c.templ << r.err;
        EXPECT_EQ(r.out, c.out) << c.templ;
    }
}

TEST_F(HostExeTest, ExpandTracesEachPluginCall) {
    RunResult r = RunHost({"expand", "--trace", "-D", "OFromAddr=me", PluginPath()},
                          "%Fido( %OFromAddr , \"x, \"\"y\"\"\")%vekMacroVersion");
    EXPECT_EQ(r.exitCode, 0u) << r.err;
    EXPECT_EQ(r.out, "me" + VersionMacro);
    EXPECT_EQ(r.err,
              "{\"macro\": \"Fido\", \"args\": [\"me\", \"x, \\\"y\\\"\"], \"code\": 213213, \"text\": \"me\"}\n"
              "{\"macro\": \"vekMacroVersion\", \"args\": [], \"code\": 213213, \"text\": \"" +
                  VersionMacro + "\"}\n");
}

TEST_F(HostExeTest, ExpandReadsAFile) {
    char dir[MAX_PATH], file[MAX_PATH];
    ASSERT_NE(GetTempPathA(MAX_PATH, dir), 0u);
    ASSERT_NE(GetTempFileNameA(dir, "tbp", 0, file), 0u);
    HANDLE h = CreateFileA(file, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    const std::string text = "v=%VEKMACROVERSION\n";
    DWORD written = 0;
    WriteFile(h, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    CloseHandle(h);
    RunResult r = RunHost({"expand", PluginPath(), file}, "ignored %VEKMACROVERSION");
    DeleteFileA(file);
    EXPECT_EQ(r.exitCode, 0u) << r.err;
    EXPECT_EQ(r.out, "v=" + VersionMacro + "\n");
}

}  // namespace

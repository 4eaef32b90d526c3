// tbphost: a stand-in for the mail client that loads a plug-in by path and
// drives it from the command line. See README.md for the commands.
#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "HostProviders.h"
#include "Json.h"
#include "Plugin.h"
#include "Template.h"

namespace {

constexpr int ExitHandled = 0;
constexpr int ExitUsage = 2;  // bad command line, or the plug-in would not load
constexpr int ExitUnknown = 3;
constexpr int ExitOtherCode = 4;  // neither of the two codes the interface defines

const char* const UsageText =
    "usage:\n"
    "  tbphost info PLUGIN\n"
    "  tbphost call [--code] PLUGIN MACRO [ARG...]\n"
    "  tbphost expand [--trace] [-D NAME=VALUE]... PLUGIN [FILE]\n"
    "  tbphost batch PLUGIN\n"
    "  tbphost setup PLUGIN\n";

int Usage(const std::string& problem) {
    if (!problem.empty()) std::cerr << "tbphost: " << problem << "\n";
    std::cerr << UsageText;
    return ExitUsage;
}

void WriteBytes(const std::string& bytes) { std::fwrite(bytes.data(), 1, bytes.size(), stdout); }

bool LoadOrReport(Plugin& plugin, const std::string& path) {
    std::string error;
    if (plugin.Load(path, error)) return true;
    std::cerr << "tbphost: " << error << "\n";
    return false;
}

// The macro list is CR LF separated; blank entries are dropped.
std::vector<std::string> SplitMacroList(const std::string& list) {
    std::vector<std::string> names;
    std::string current;
    for (char c : list) {
        if (c == '\r' || c == '\n') {
            if (!current.empty()) names.push_back(current);
            current.clear();
        } else {
            current += c;
        }
    }
    if (!current.empty()) names.push_back(current);
    return names;
}

struct Outcome {
    int32_t code;
    bool hasText;
    std::string text;
};

Outcome Run(const Plugin& plugin, const std::string& name, const std::vector<std::string>& args) {
    HostProvider result;
    HostProvider arguments(args);
    int32_t code = plugin.Exec(name.data(), static_cast<int32_t>(name.size()), &result, &arguments);
    return {code, result.HasResult(), result.ResultText()};
}

int CommandInfo(const std::vector<std::string>& params) {
    if (params.size() != 1) return Usage("info takes one PLUGIN");
    Plugin plugin;
    if (!LoadOrReport(plugin, params[0])) return ExitUsage;
    std::string macros;
    for (const std::string& name : SplitMacroList(plugin.MacroList())) macros += (macros.empty() ? "" : ", ") + name;
    std::ostringstream out;
    out << "Name: " << plugin.Name() << "\n"
        << "Version: " << plugin.Version() << "\n"
        << "Status: " << plugin.Status() << "\n"
        << "NeedConfig: " << plugin.NeedConfig() << "\n"
        << "NeedCOM: " << plugin.NeedCOM() << "\n"
        << "Macros: " << macros << "\n"
        << "Info:\n"
        << plugin.Info() << "\n";
    WriteBytes(out.str());
    return 0;
}

int CommandCall(const std::vector<std::string>& params) {
    bool printCode = false;
    std::vector<std::string> positional;
    size_t i = 0;
    // Options only before MACRO: everything after it is the macro's arguments.
    for (; i < params.size() && positional.size() < 2; ++i) {
        const std::string& p = params[i];
        if (p == "--") {
            ++i;
            break;
        }
        if (p == "--code")
            printCode = true;
        else if (p.size() > 1 && p[0] == '-')
            return Usage("unknown option " + p);
        else
            positional.push_back(p);
    }
    for (; i < params.size(); ++i) positional.push_back(params[i]);
    if (positional.size() < 2) return Usage("call needs PLUGIN and MACRO");
    Plugin plugin;
    if (!LoadOrReport(plugin, positional[0])) return ExitUsage;
    std::vector<std::string> args(positional.begin() + 2, positional.end());
    Outcome outcome = Run(plugin, positional[1], args);
    WriteBytes(outcome.text);
    std::fflush(stdout);
    if (printCode) std::cerr << outcome.code << "\n";
    if (outcome.code == MacroHandled) return ExitHandled;
    if (outcome.code == MacroUnknown) return ExitUnknown;
    return ExitOtherCode;
}

bool ReadAll(std::istream& in, std::string& text) {
    std::ostringstream buffer;
    buffer << in.rdbuf();
    text = buffer.str();
    return !in.bad();
}

int CommandExpand(const std::vector<std::string>& params) {
    bool trace = false;
    std::map<std::string, std::string> hostMacros;  // by upper-case name
    std::vector<std::string> positional;
    bool options = true;
    for (size_t i = 0; i < params.size(); ++i) {
        const std::string& p = params[i];
        if (options && p == "--") {
            options = false;
        } else if (options && p == "--trace") {
            trace = true;
        } else if (options && p.compare(0, 2, "-D") == 0) {
            std::string def = p.substr(2);
            if (def.empty()) {
                if (++i == params.size()) return Usage("-D needs NAME=VALUE");
                def = params[i];
            }
            size_t eq = def.find('=');
            std::string name = def.substr(0, eq);
            bool valid = eq != std::string::npos && !name.empty();
            for (char c : name) valid = valid && tmpl::IsNameChar(c);
            if (!valid) return Usage("bad host macro definition '" + def + "'");
            hostMacros[tmpl::Upper(name)] = def.substr(eq + 1);
        } else if (options && p.size() > 1 && p[0] == '-') {
            return Usage("unknown option " + p);
        } else {
            positional.push_back(p);
        }
    }
    if (positional.empty() || positional.size() > 2) return Usage("expand takes PLUGIN and an optional FILE");

    std::string text;
    if (positional.size() == 2 && positional[1] != "-") {
        std::ifstream file(NativePath(positional[1]), std::ios::binary);
        if (!file || !ReadAll(file, text)) {
            std::cerr << "tbphost: cannot read " << positional[1] << "\n";
            return ExitUsage;
        }
    } else if (!ReadAll(std::cin, text)) {
        std::cerr << "tbphost: cannot read the template from stdin\n";
        return ExitUsage;
    }

    Plugin plugin;
    if (!LoadOrReport(plugin, positional[0])) return ExitUsage;
    std::set<std::string> pluginMacros;
    for (const std::string& name : SplitMacroList(plugin.MacroList())) pluginMacros.insert(tmpl::Upper(name));

    // The host's own macros come first, as the mail client resolves its own.
    auto classify = [&](const std::string& name) {
        std::string key = tmpl::Upper(name);
        if (hostMacros.count(key)) return tmpl::NameKind::Host;
        if (pluginMacros.count(key)) return tmpl::NameKind::Plugin;
        return tmpl::NameKind::None;
    };
    auto call = [&](const std::string& name, const std::vector<std::string>& args) {
        Outcome outcome = Run(plugin, name, args);
        if (trace) {
            json::Value line = json::Value::MakeObject();
            line.Add("macro", json::Value::String(name));
            json::Value list = json::Value::MakeArray();
            for (const std::string& a : args) list.Push(json::Value::String(a));
            line.Add("args", list);
            line.Add("code", json::Value::Number(outcome.code));
            line.Add("text", outcome.hasText ? json::Value::String(outcome.text) : json::Value::Null());
            std::cerr << json::Dump(line) << "\n";
        }
        return outcome.text;
    };
    auto host = [&](const std::string& name) { return hostMacros[tmpl::Upper(name)]; };

    WriteBytes(tmpl::Expand(tmpl::Parse(text, classify), call, host));
    return 0;
}

json::Value CallsToJson(const std::vector<ProviderCall>& calls) {
    json::Value list = json::Value::MakeArray();
    for (const ProviderCall& c : calls) {
        json::Value item = json::Value::MakeArray();
        auto num = [](int32_t n) { return json::Value::Number(n); };
        switch (c.kind) {
        case ProviderCall::Kind::Count:
            item.Push(json::Value::String("count"));
            break;
        case ProviderCall::Kind::Length:
            item.Push(json::Value::String("len"));
            item.Push(num(c.first));
            break;
        case ProviderCall::Kind::Copy:
            item.Push(json::Value::String("copy"));
            item.Push(num(c.first));
            item.Push(num(c.second));
            break;
        case ProviderCall::Kind::SetResult:
            item.Push(json::Value::String("set"));
            item.Push(num(c.first));
            item.Push(num(c.second));
            break;
        case ProviderCall::Kind::Query:
            item.Push(json::Value::String("query"));
            break;
        case ProviderCall::Kind::HostSlot:
            item.Push(json::Value::String("slot"));
            item.Push(num(c.first));
            break;
        }
        list.Push(item);
    }
    return list;
}

json::Value Refs(const HostProvider& p, bool passed) {
    if (!passed) return json::Value::Null();
    json::Value pair = json::Value::MakeArray();
    pair.Push(json::Value::Number(p.AddRefs()));
    pair.Push(json::Value::Number(p.Releases()));
    return pair;
}

struct RequestError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

json::Value BatchRequest(const Plugin& plugin, const std::string& line) {
    json::Value request = json::Parse(line);
    if (request.kind != json::Value::Kind::Object) throw RequestError("a request must be an object");
    static const std::set<std::string> known = {"macro", "args", "name_len", "count", "null_result", "null_args"};
    for (const auto& member : *request.object)
        if (!known.count(member.first)) throw RequestError("unknown field \"" + member.first + "\"");

    const json::Value* macro = request.Find("macro");
    if (!macro || macro->kind != json::Value::Kind::String) throw RequestError("\"macro\" must be a string");
    std::vector<std::string> args;
    if (const json::Value* list = request.Find("args")) {
        if (list->kind != json::Value::Kind::Array) throw RequestError("\"args\" must be an array of strings");
        for (const json::Value& a : *list->array) {
            if (a.kind != json::Value::Kind::String) throw RequestError("\"args\" must be an array of strings");
            args.push_back(a.string);
        }
    }
    auto flag = [&](const char* key) {
        const json::Value* v = request.Find(key);
        if (!v) return false;
        if (v->kind != json::Value::Kind::Bool)
            throw RequestError(std::string("\"") + key + "\" must be true or false");
        return v->boolean;
    };
    auto integer = [&](const char* key, int32_t& out) {
        const json::Value* v = request.Find(key);
        if (!v) return false;
        if (!json::AsInt32(*v, out)) throw RequestError(std::string("\"") + key + "\" must be a 32-bit integer");
        return true;
    };

    // The name's buffer is as long as either the name or the length passed,
    // zero-padded, so a longer name_len reads no foreign memory.
    std::string name = macro->string;
    int32_t nameLength = static_cast<int32_t>(name.size());
    integer("name_len", nameLength);
    std::vector<char> nameBuffer(name.begin(), name.end());
    if (nameLength > 0 && static_cast<size_t>(nameLength) > nameBuffer.size()) nameBuffer.resize(nameLength, '\0');
    if (nameBuffer.empty()) nameBuffer.push_back('\0');

    HostProvider result;
    HostProvider arguments(args);
    int32_t count;
    if (integer("count", count)) arguments.OverrideCount(count);
    bool passResult = !flag("null_result");
    bool passArgs = !flag("null_args");

    int32_t code =
        plugin.Exec(nameBuffer.data(), nameLength, passResult ? &result : nullptr, passArgs ? &arguments : nullptr);

    json::Value reply = json::Value::MakeObject();
    reply.Add("code", json::Value::Number(code));
    reply.Add("text", result.HasResult() ? json::Value::String(result.ResultText()) : json::Value::Null());
    reply.Add("calls", CallsToJson(arguments.Calls()));
    reply.Add("result_code", result.HasResult() ? json::Value::Number(result.ResultCode()) : json::Value::Null());
    reply.Add("result_calls", json::Value::Number(result.ResultCalls()));
    json::Value refs = json::Value::MakeObject();
    refs.Add("result", Refs(result, passResult));
    refs.Add("args", Refs(arguments, passArgs));
    reply.Add("refs", refs);
    // Anything but SetResult on the result provider is a protocol slip worth seeing.
    std::vector<ProviderCall> stray;
    for (const ProviderCall& c : result.Calls())
        if (c.kind != ProviderCall::Kind::SetResult) stray.push_back(c);
    if (!stray.empty()) reply.Add("result_other", CallsToJson(stray));
    return reply;
}

int CommandBatch(const std::vector<std::string>& params) {
    if (params.size() != 1) return Usage("batch takes one PLUGIN");
    Plugin plugin;
    if (!LoadOrReport(plugin, params[0])) return ExitUsage;
    std::string line;
    while (std::getline(std::cin, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.find_first_not_of(" \t") == std::string::npos) continue;
        std::string out;
        try {
            out = json::Dump(BatchRequest(plugin, line));
        } catch (const std::exception& e) {
            json::Value error = json::Value::MakeObject();
            error.Add("error", json::Value::String(e.what()));
            out = json::Dump(error);
        }
        out += '\n';
        WriteBytes(out);
        std::fflush(stdout);
    }
    return 0;
}

int CommandSetup(const std::vector<std::string>& params) {
    if (params.size() != 1) return Usage("setup takes one PLUGIN");
    Plugin plugin;
    if (!LoadOrReport(plugin, params[0])) return ExitUsage;
    std::cout << plugin.Setup() << "\n";
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // Texts are bytes in the ANSI code page: no CR LF translation either way.
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stdin), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
    if (argc < 2) return Usage("");
    std::string command = argv[1];
    std::vector<std::string> params(argv + 2, argv + argc);
    if (command == "info") return CommandInfo(params);
    if (command == "call") return CommandCall(params);
    if (command == "expand") return CommandExpand(params);
    if (command == "batch") return CommandBatch(params);
    if (command == "setup") return CommandSetup(params);
    if (command == "help" || command == "--help" || command == "-h") {
        std::cout << UsageText;
        return 0;
    }
    return Usage("unknown command " + command);
}

// The template language of `tbphost expand` (README.md describes it): parsing
// into literal text and macro occurrences, and filling them in. Header-only
// so tests can use it without the host's Windows side.
#pragma once
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "common/Tools.h"

namespace tmpl {

enum class NameKind { None, Plugin, Host };

struct Node;
using Nodes = std::vector<Node>;

struct Argument {
    bool quoted = false;
    Nodes parts;  // a quoted argument holds one literal (or none when empty)
};

struct Node {
    enum class Kind { Literal, Plugin, Host };
    Kind kind = Kind::Literal;
    std::string text;  // the literal bytes, or the macro name as written
    bool hasList = false;  // a plug-in macro followed by "(...)"
    std::vector<Argument> args;
};

// Argument lists nested deeper than this are taken as literal text.
constexpr int MaxNesting = 64;

inline bool IsNameChar(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}
inline bool IsBlank(char c) { return c == ' ' || c == '\t'; }

class Parser {
public:
    using Classify = std::function<NameKind(const std::string& name)>;
    Parser(const std::string& text, Classify classify) : s_(text), classify_(std::move(classify)) {}
    // The parser keeps a reference: a temporary text would be gone before it is parsed.
    Parser(std::string&&, Classify) = delete;

    Nodes Parse() {
        Nodes out;
        size_t pos = 0;
        ParseText(pos, false, 0, out);
        return out;
    }

private:
    struct ListResult {
        bool ok = false;
        // A broken list whose first argument is unquoted: an enclosing argument that
        // reaches its "(" reads on exactly as the list's own arguments did, so it
        // breaks too and need not read on.
        bool dooms = false;
        std::vector<Argument> args;  // empty when broken: nobody reads them
        size_t end = 0;  // just past ")"
    };

    const std::string& s_;
    Classify classify_;
    // An argument list parses the same wherever it is met from, so each "("
    // is parsed once; without this, unclosed nested lists cost exponential time.
    std::map<size_t, ListResult> lists_;
    // Commas that a broken list passed between its own arguments: any list that
    // reaches one between its arguments goes on as that one did, and breaks too.
    // With the dooming lists above, every broken enclosing list stops where it
    // meets a broken inner one instead of reading to the end again, one nesting
    // level after another.
    std::vector<bool> breakingCommas_;

    static void AddLiteral(Nodes& out, const std::string& text) {
        if (text.empty()) return;
        if (!out.empty() && out.back().kind == Node::Kind::Literal)
            out.back().text += text;
        else {
            Node n;
            n.text = text;
            out.push_back(std::move(n));
        }
    }

    // Text up to the end, or inside an unquoted argument up to "," or ")".
    void ParseText(size_t& pos, bool inArgument, int depth, Nodes& out) {
        std::string lit;
        while (pos < s_.size()) {
            char c = s_[pos];
            if (inArgument && (c == ',' || c == ')')) break;
            if (c != '%') {
                lit += c;
                ++pos;
                continue;
            }
            if (pos + 1 < s_.size() && s_[pos + 1] == '%') {
                lit += '%';
                pos += 2;
                continue;
            }
            size_t nameEnd = pos + 1;
            while (nameEnd < s_.size() && IsNameChar(s_[nameEnd])) ++nameEnd;
            std::string name = s_.substr(pos + 1, nameEnd - pos - 1);
            NameKind kind = name.empty() ? NameKind::None : classify_(name);
            if (kind == NameKind::None) {
                lit += s_.substr(pos, nameEnd - pos);
                pos = nameEnd;
                continue;
            }
            Node n;
            n.kind = kind == NameKind::Host ? Node::Kind::Host : Node::Kind::Plugin;
            n.text = name;
            pos = nameEnd;
            if (kind == NameKind::Plugin && pos < s_.size() && s_[pos] == '(') {
                const ListResult& list = ParseList(pos, depth + 1);
                if (!list.ok) {
                    if (inArgument && list.dooms) {
                        pos = s_.size();
                        break;
                    }
                    lit += '%' + name;  // a broken list leaves the name as text
                    continue;
                }
                n.hasList = true;
                n.args = list.args;
                pos = list.end;
            }
            AddLiteral(out, lit);
            lit.clear();
            out.push_back(std::move(n));
        }
        AddLiteral(out, lit);
    }

    const ListResult& ParseList(size_t open, int depth) {
        auto found = lists_.find(open);
        if (found != lists_.end()) return found->second;
        ListResult r = depth > MaxNesting ? ListResult() : ReadList(open, depth);
        return lists_.emplace(open, std::move(r)).first->second;
    }

    ListResult ReadList(size_t open, int depth) {
        ListResult r;
        bool firstQuoted = false;
        std::vector<size_t> commas;
        auto broken = [&] {
            ListResult failed;
            failed.dooms = !firstQuoted;
            if (breakingCommas_.empty()) breakingCommas_.resize(s_.size());
            for (size_t c : commas) breakingCommas_[c] = true;
            return failed;
        };
        size_t pos = open + 1;
        size_t p = pos;
        while (p < s_.size() && IsBlank(s_[p])) ++p;
        if (p < s_.size() && s_[p] == ')') {  // "()" and "( )": no arguments
            r.ok = true;
            r.end = p + 1;
            return r;
        }
        for (;;) {
            while (pos < s_.size() && IsBlank(s_[pos])) ++pos;
            Argument arg;
            if (pos < s_.size() && s_[pos] == '"') {
                arg.quoted = true;
                if (r.args.empty()) firstQuoted = true;
                std::string text;
                ++pos;
                for (;;) {
                    if (pos >= s_.size()) return broken();  // unclosed quote
                    if (s_[pos] == '"') {
                        if (pos + 1 < s_.size() && s_[pos + 1] == '"') {
                            text += '"';
                            pos += 2;
                            continue;
                        }
                        ++pos;
                        break;
                    }
                    text += s_[pos++];
                }
                AddLiteral(arg.parts, text);
                while (pos < s_.size() && IsBlank(s_[pos])) ++pos;
                if (pos >= s_.size() || (s_[pos] != ',' && s_[pos] != ')')) return broken();
            } else {
                ParseText(pos, true, depth, arg.parts);
                if (pos >= s_.size()) return broken();  // no ")" before the end
                TrimTrailingBlanks(arg.parts);
            }
            if (s_[pos] == ',') {
                if (!breakingCommas_.empty() && breakingCommas_[pos]) return broken();
                commas.push_back(pos);
            }
            r.args.push_back(std::move(arg));
            if (s_[pos++] == ')') break;
        }
        r.ok = true;
        r.end = pos;
        return r;
    }

    static void TrimTrailingBlanks(Nodes& parts) {
        if (parts.empty() || parts.back().kind != Node::Kind::Literal) return;
        std::string& t = parts.back().text;
        size_t keep = t.size();
        while (keep > 0 && IsBlank(t[keep - 1])) --keep;
        t.resize(keep);
        if (t.empty()) parts.pop_back();
    }
};

inline Nodes Parse(const std::string& text, Parser::Classify classify) {
    return Parser(text, std::move(classify)).Parse();
}

// Fills in a parsed template: arguments first, left to right, then the macro.
using PluginCall = std::function<std::string(const std::string& name, const std::vector<std::string>& args)>;
using HostValue = std::function<std::string(const std::string& name)>;

inline std::string Expand(const Nodes& nodes, const PluginCall& call, const HostValue& host) {
    std::string out;
    for (const Node& n : nodes) {
        switch (n.kind) {
        case Node::Kind::Literal:
            out += n.text;
            break;
        case Node::Kind::Host:
            out += host(n.text);
            break;
        case Node::Kind::Plugin: {
            std::vector<std::string> args;
            for (const Argument& a : n.args) args.push_back(Expand(a.parts, call, host));
            out += call(n.text, args);
            break;
        }
        }
    }
    return out;
}

// A compact picture of the parse, for tests:
// 'literal'  <HostMacro>  {Plugin}  {Plugin(arg|"quoted"|...)}
inline std::string Describe(const Nodes& nodes) {
    std::string out;
    for (const Node& n : nodes) {
        switch (n.kind) {
        case Node::Kind::Literal:
            out += "'" + n.text + "'";
            break;
        case Node::Kind::Host:
            out += "<" + n.text + ">";
            break;
        case Node::Kind::Plugin:
            out += "{" + n.text;
            if (n.hasList) {
                out += "(";
                for (size_t i = 0; i < n.args.size(); ++i) {
                    if (i) out += "|";
                    const Argument& a = n.args[i];
                    if (a.quoted)
                        out += "\"" + (a.parts.empty() ? std::string() : a.parts[0].text) + "\"";
                    else
                        out += Describe(a.parts);
                }
                out += ")";
            }
            out += "}";
            break;
        }
    }
    return out;
}

// ASCII-only upper case, as macro names are compared.
inline std::string Upper(std::string s) { return AsciiUpper(std::move(s)); }

}  // namespace tmpl

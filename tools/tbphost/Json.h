// A small JSON reader and writer for the batch protocol. Strings carry bytes:
// code point U+00XX is byte 0xXX, so any byte string survives a round trip
// and the written text is pure ASCII. Header-only so tests can use it directly.
#pragma once
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace json {

struct Value;
using Array = std::vector<Value>;
using Object = std::vector<std::pair<std::string, Value>>;  // keeps key order

struct Value {
    enum class Kind { Null, Bool, Number, String, Array, Object };
    Kind kind = Kind::Null;
    bool boolean = false;
    double number = 0;
    std::string string;
    // Held by pointer so that Value stays a complete type inside its own containers.
    std::shared_ptr<Array> array;
    std::shared_ptr<Object> object;

    Value() = default;
    static Value Null() { return Value(); }
    static Value Bool(bool b) {
        Value v;
        v.kind = Kind::Bool;
        v.boolean = b;
        return v;
    }
    static Value Number(double d) {
        Value v;
        v.kind = Kind::Number;
        v.number = d;
        return v;
    }
    static Value String(std::string s) {
        Value v;
        v.kind = Kind::String;
        v.string = std::move(s);
        return v;
    }
    static Value MakeArray(Array a = {}) {
        Value v;
        v.kind = Kind::Array;
        v.array = std::make_shared<Array>(std::move(a));
        return v;
    }
    static Value MakeObject(Object o = {}) {
        Value v;
        v.kind = Kind::Object;
        v.object = std::make_shared<Object>(std::move(o));
        return v;
    }

    bool IsNull() const { return kind == Kind::Null; }
    // Member lookup on an object; null when absent.
    const Value* Find(const std::string& key) const {
        if (kind != Kind::Object) return nullptr;
        for (const auto& member : *object)
            if (member.first == key) return &member.second;
        return nullptr;
    }
    Value& Add(std::string key, Value value) {
        object->emplace_back(std::move(key), std::move(value));
        return object->back().second;
    }
    Value& Push(Value value) {
        array->push_back(std::move(value));
        return array->back();
    }
};

struct ParseError : std::runtime_error {
    ParseError(const std::string& what, size_t at)
        : std::runtime_error(what + " at offset " + std::to_string(at)), offset(at) {}
    size_t offset;
};

class Reader {
public:
    explicit Reader(const std::string& text) : s_(text) {}
    // The reader keeps a reference: a temporary text would be gone before it is read.
    explicit Reader(std::string&&) = delete;

    // The whole text must be one value, blanks around it allowed.
    Value ParseDocument() {
        SkipBlanks();
        Value v = ParseValue(0);
        SkipBlanks();
        if (pos_ != s_.size()) Fail("unexpected text after the value");
        return v;
    }

private:
    static constexpr int MaxDepth = 64;
    const std::string& s_;
    size_t pos_ = 0;

    [[noreturn]] void Fail(const std::string& what) const { throw ParseError(what, pos_); }
    bool AtEnd() const { return pos_ >= s_.size(); }
    unsigned char Peek() const { return AtEnd() ? 0 : static_cast<unsigned char>(s_[pos_]); }

    void SkipBlanks() {
        while (!AtEnd() && (Peek() == ' ' || Peek() == '\t' || Peek() == '\r' || Peek() == '\n')) ++pos_;
    }
    void Expect(char c) {
        if (AtEnd() || s_[pos_] != c) Fail(std::string("expected '") + c + "'");
        ++pos_;
    }
    void Keyword(const char* word) {
        for (const char* p = word; *p; ++p) {
            if (AtEnd() || s_[pos_] != *p) Fail(std::string("expected '") + word + "'");
            ++pos_;
        }
    }

    Value ParseValue(int depth) {
        if (depth > MaxDepth) Fail("nesting too deep");
        if (AtEnd()) Fail("unexpected end of text");
        switch (Peek()) {
        case '{':
            return ParseObject(depth);
        case '[':
            return ParseArray(depth);
        case '"':
            return Value::String(ParseString());
        case 't':
            Keyword("true");
            return Value::Bool(true);
        case 'f':
            Keyword("false");
            return Value::Bool(false);
        case 'n':
            Keyword("null");
            return Value::Null();
        default:
            if (Peek() == '-' || (Peek() >= '0' && Peek() <= '9')) return ParseNumber();
            Fail("unexpected character");
        }
    }

    Value ParseObject(int depth) {
        Expect('{');
        Value v = Value::MakeObject();
        SkipBlanks();
        if (Peek() == '}') {
            ++pos_;
            return v;
        }
        // Duplicates are found in a set: a scan per member would make an object of
        // many members cost the square of its size.
        std::set<std::string> keys;
        for (;;) {
            SkipBlanks();
            if (Peek() != '"') Fail("expected a member name");
            size_t at = pos_;
            std::string key = ParseString();
            if (!keys.insert(key).second) throw ParseError("duplicate member \"" + key + "\"", at);
            SkipBlanks();
            Expect(':');
            SkipBlanks();
            Value member = ParseValue(depth + 1);
            v.Add(std::move(key), std::move(member));
            SkipBlanks();
            if (Peek() == ',') {
                ++pos_;
                continue;
            }
            Expect('}');
            return v;
        }
    }

    Value ParseArray(int depth) {
        Expect('[');
        Value v = Value::MakeArray();
        SkipBlanks();
        if (Peek() == ']') {
            ++pos_;
            return v;
        }
        for (;;) {
            SkipBlanks();
            v.Push(ParseValue(depth + 1));
            SkipBlanks();
            if (Peek() == ',') {
                ++pos_;
                continue;
            }
            Expect(']');
            return v;
        }
    }

    static bool IsDigit(unsigned char c) { return c >= '0' && c <= '9'; }

    Value ParseNumber() {
        size_t start = pos_;
        if (Peek() == '-') ++pos_;
        if (Peek() == '0')
            ++pos_;
        else if (IsDigit(Peek()))
            while (IsDigit(Peek())) ++pos_;
        else
            Fail("bad number");
        if (Peek() == '.') {
            ++pos_;
            if (!IsDigit(Peek())) Fail("bad number");
            while (IsDigit(Peek())) ++pos_;
        }
        if (Peek() == 'e' || Peek() == 'E') {
            ++pos_;
            if (Peek() == '+' || Peek() == '-') ++pos_;
            if (!IsDigit(Peek())) Fail("bad number");
            while (IsDigit(Peek())) ++pos_;
        }
        return Value::Number(std::strtod(s_.substr(start, pos_ - start).c_str(), nullptr));
    }

    unsigned Hex4() {
        unsigned v = 0;
        for (int i = 0; i < 4; ++i) {
            unsigned char c = Peek();
            unsigned d;
            if (c >= '0' && c <= '9')
                d = c - '0';
            else if (c >= 'a' && c <= 'f')
                d = c - 'a' + 10;
            else if (c >= 'A' && c <= 'F')
                d = c - 'A' + 10;
            else
                Fail("bad \\u escape");
            v = v * 16 + d;
            ++pos_;
        }
        return v;
    }

    // One UTF-8 sequence of the raw text; its code point must fit in a byte.
    unsigned char Utf8Byte() {
        unsigned char lead = Peek();
        if (lead < 0x80) {
            ++pos_;
            return lead;
        }
        int extra;
        unsigned cp;
        if (lead >= 0xC2 && lead <= 0xDF) {
            extra = 1;
            cp = lead & 0x1F;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            extra = 2;
            cp = lead & 0x0F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            extra = 3;
            cp = lead & 0x07;
        } else
            Fail("invalid UTF-8");
        size_t at = pos_++;
        for (int i = 0; i < extra; ++i) {
            unsigned char c = Peek();
            if ((c & 0xC0) != 0x80) Fail("invalid UTF-8");
            cp = (cp << 6) | (c & 0x3F);
            ++pos_;
        }
        if (cp > 0xFF) throw ParseError("code point above U+00FF", at);
        return static_cast<unsigned char>(cp);
    }

    std::string ParseString() {
        Expect('"');
        std::string out;
        for (;;) {
            if (AtEnd()) Fail("unterminated string");
            unsigned char c = Peek();
            if (c == '"') {
                ++pos_;
                return out;
            }
            if (c < 0x20) Fail("control character in string");
            if (c != '\\') {
                out += static_cast<char>(Utf8Byte());
                continue;
            }
            ++pos_;
            char e = static_cast<char>(Peek());
            ++pos_;
            switch (e) {
            case '"':
                out += '"';
                break;
            case '\\':
                out += '\\';
                break;
            case '/':
                out += '/';
                break;
            case 'b':
                out += '\b';
                break;
            case 'f':
                out += '\f';
                break;
            case 'n':
                out += '\n';
                break;
            case 'r':
                out += '\r';
                break;
            case 't':
                out += '\t';
                break;
            case 'u': {
                size_t at = pos_ - 2;
                unsigned cp = Hex4();
                // Surrogates can only name code points far above U+00FF.
                if (cp > 0xFF) throw ParseError("code point above U+00FF", at);
                out += static_cast<char>(cp);
                break;
            }
            default:
                --pos_;
                Fail("bad escape");
            }
        }
    }
};

inline Value Parse(const std::string& text) { return Reader(text).ParseDocument(); }

// Byte string as a JSON string literal, ASCII only.
inline void WriteString(std::string& out, const std::string& bytes) {
    static const char hex[] = "0123456789abcdef";
    out += '"';
    for (unsigned char c : bytes) {
        if (c == '"')
            out += "\\\"";
        else if (c == '\\')
            out += "\\\\";
        else if (c < 0x20 || c >= 0x7F) {
            out += "\\u00";
            out += hex[c >> 4];
            out += hex[c & 15];
        } else
            out += static_cast<char>(c);
    }
    out += '"';
}

inline void WriteNumber(std::string& out, double d) {
    if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 9.007199254740992e15) {
        out += std::to_string(static_cast<long long>(d));
    } else if (std::isfinite(d)) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.17g", d);
        out += buf;
    } else {
        out += "null";  // JSON has no infinities
    }
}

// Compact form with ", " and ": " separators, on one line.
inline void Write(std::string& out, const Value& v) {
    switch (v.kind) {
    case Value::Kind::Null:
        out += "null";
        break;
    case Value::Kind::Bool:
        out += v.boolean ? "true" : "false";
        break;
    case Value::Kind::Number:
        WriteNumber(out, v.number);
        break;
    case Value::Kind::String:
        WriteString(out, v.string);
        break;
    case Value::Kind::Array: {
        out += '[';
        bool first = true;
        for (const auto& item : *v.array) {
            if (!first) out += ", ";
            first = false;
            Write(out, item);
        }
        out += ']';
        break;
    }
    case Value::Kind::Object: {
        out += '{';
        bool first = true;
        for (const auto& member : *v.object) {
            if (!first) out += ", ";
            first = false;
            WriteString(out, member.first);
            out += ": ";
            Write(out, member.second);
        }
        out += '}';
        break;
    }
    }
}

inline std::string Dump(const Value& v) {
    std::string out;
    Write(out, v);
    return out;
}

// An integral number that fits in 32 bits, as the plug-in's arguments are.
inline bool AsInt32(const Value& v, int32_t& out) {
    if (v.kind != Value::Kind::Number || v.number != std::floor(v.number) || v.number < -2147483648.0 ||
        v.number > 2147483647.0)
        return false;
    out = static_cast<int32_t>(v.number);
    return true;
}

}  // namespace json

// The stand-in host's template reader on any text: it parses and expands without
// harm, and a text that names no macro comes back as written, "%%" read as "%".
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzCheck.h"
#include "Template.h"

namespace {

tmpl::NameKind Classify(const std::string& name) {
    static const char* const plugin[] = {"SWATCH", "SYSINFO", "PVER", "CITY", "FIDO", "VEKMACROVERSION", "P"};
    static const char* const host[] = {"FROM", "DATE", "H"};
    const std::string upper = tmpl::Upper(name);
    for (const char* p : plugin)
        if (upper == p) return tmpl::NameKind::Plugin;
    for (const char* h : host)
        if (upper == h) return tmpl::NameKind::Host;
    return tmpl::NameKind::None;
}

std::string Call(const std::string& name, const std::vector<std::string>& args) {
    std::string out = "[" + name;
    for (const std::string& a : args) out += "|" + a;
    return out + "]";
}

std::string Unescaped(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        out += text[i];
        if (text[i] == '%' && i + 1 < text.size() && text[i + 1] == '%') ++i;
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);

    const tmpl::Nodes plain = tmpl::Parse(text, [](const std::string&) { return tmpl::NameKind::None; });
    FUZZ_CHECK(plain.size() <= 1);
    const auto never = [](const std::string&, const std::vector<std::string>&) -> std::string {
        FUZZ_CHECK(false);
        return {};
    };
    FUZZ_CHECK(tmpl::Expand(plain, never, [](const std::string&) { return std::string("?"); }) == Unescaped(text));

    const tmpl::Nodes nodes = tmpl::Parse(text, Classify);
    const std::string expanded = tmpl::Expand(nodes, Call, [](const std::string& name) { return "<" + name + ">"; });
    const std::string picture = tmpl::Describe(nodes);
    // Nothing is invented: every byte of a literal comes from the text.
    size_t literal = 0;
    for (const tmpl::Node& n : nodes)
        if (n.kind == tmpl::Node::Kind::Literal) literal += n.text.size();
    FUZZ_CHECK(literal <= text.size());
    (void)expanded;
    (void)picture;
    return 0;
}

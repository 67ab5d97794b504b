#include "apps/korvath/ComponentReference.h"

#include <cctype>
#include <ostream>

#include <fmt/format.h>

#include "engine/core/NameSuggestion.h"
#include "engine/core/Schema.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeInfo.h"

namespace korvath {

namespace {

using Json = nlohmann::json;

bool isTransform(const engine::TypeInfo& type) { return type.cppType && *type.cppType == typeid(engine::Transform); }

std::vector<const engine::TypeInfo*> typesWhere(bool (*keep)(const engine::TypeInfo&)) {
    std::vector<const engine::TypeInfo*> out;
    for (const engine::TypeInfo* type : engine::TypeRegistry::all())
        if (type->schema && keep(*type)) out.push_back(type);
    return out;
}

// A value as a scene file would write it, numbers in their shortest form (0.1, not the
// double nearest the float).
std::string valueText(const Json& v) {
    switch (v.type()) {
    case Json::value_t::number_float: return fmt::format("{}", static_cast<float>(v.get<double>()));
    case Json::value_t::array: {
        std::string out = "[";
        for (std::size_t i = 0; i < v.size(); ++i) out += (i ? ", " : "") + valueText(v[i]);
        return out + "]";
    }
    case Json::value_t::object: {
        std::string out = "{";
        bool first = true;
        for (auto it = v.begin(); it != v.end(); ++it) {
            out += (first ? "" : ", ") + Json(it.key()).dump() + ": " + valueText(it.value());
            first = false;
        }
        return out + "}";
    }
    default: return v.dump();
    }
}

std::string kindText(const engine::FieldKind& kind) {
    std::string text = kind.text;
    if (!kind.names.empty()) {
        text += ": ";
        for (std::size_t i = 0; i < kind.names.size(); ++i) text += (i ? ", " : "") + kind.names[i];
    }
    return text;
}

std::string whatItIs(const engine::TypeInfo& type) {
    switch (type.kind) {
    case engine::TypeKind::Component:
        return type.isBehaviour ? "behaviour: a component entry {\"type\": NAME, FIELD: VALUE, ...}, with \"enabled\""
                                : "component: a component entry {\"type\": NAME, FIELD: VALUE, ...}";
    case engine::TypeKind::Asset: return "asset: an entry of \"assets\" {\"id\": ID, \"type\": NAME, FIELD: VALUE, ...}";
    case engine::TypeKind::Record: return "record: a field value {FIELD: VALUE, ...}";
    }
    return "type";
}

// A component with a field named "type" is named with "component" in its entry.
bool namesItselfWithComponent(const engine::TypeInfo& type) {
    return type.kind == engine::TypeKind::Component && type.schema->findField("type");
}

struct FieldRow {
    std::string name;
    std::string kind;
    std::string defaultValue;
};

std::vector<FieldRow> rows(const engine::TypeInfo& type) {
    Json defaults = type.defaults ? type.defaults() : Json::object();
    std::vector<FieldRow> out;
    for (const auto& field : type.schema->fields()) {
        auto it = defaults.find(field.name);
        out.push_back({field.name, kindText(field.ops->kind()), it == defaults.end() ? "" : valueText(*it)});
    }
    return out;
}

std::string markdownCell(std::string text) {
    std::string out;
    for (char c : text) {
        if (c == '|') out += '\\';
        out += c;
    }
    return out;
}

void markdownSection(std::ostream& out, const char* heading, const std::vector<const engine::TypeInfo*>& types) {
    out << "\n## " << heading << "\n";
    for (const engine::TypeInfo* type : types) {
        std::string what = whatItIs(*type);
        what.front() = static_cast<char>(std::toupper(static_cast<unsigned char>(what.front())));
        out << "\n### " << type->name << "\n\n"
            << what;
        if (namesItselfWithComponent(*type)) out << " (named with \"component\", since it has a field named type)";
        out << ".\n";
        auto fields = rows(*type);
        if (fields.empty()) {
            out << "\nNo fields.\n";
        } else {
            out << "\n| field | kind | default |\n|---|---|---|\n";
            for (const auto& f : fields) {
                out << "| `" << f.name << "` | " << markdownCell(f.kind) << " | ";
                // Streamed, not joined with operator+, which g++ 12 misreports at -O2.
                if (!f.defaultValue.empty()) out << '`' << markdownCell(f.defaultValue) << '`';
                out << " |\n";
            }
        }
        const auto& messages = type->schema->messageNames();
        if (!messages.empty()) {
            out << "\nMessages (methods an event or a message can call by name):";
            for (std::size_t i = 0; i < messages.size(); ++i) out << (i ? ", `" : " `") << messages[i] << "`";
            out << ".\n";
        }
    }
}

} // namespace

std::vector<const engine::TypeInfo*> ComponentReference::components() {
    return typesWhere([](const engine::TypeInfo& t) {
        return t.kind == engine::TypeKind::Component && t.createComponent && !isTransform(t);
    });
}

std::vector<const engine::TypeInfo*> ComponentReference::assets() {
    return typesWhere([](const engine::TypeInfo& t) { return t.kind == engine::TypeKind::Asset && bool(t.createAsset); });
}

std::vector<const engine::TypeInfo*> ComponentReference::records() {
    return typesWhere([](const engine::TypeInfo& t) { return t.kind == engine::TypeKind::Record; });
}

void ComponentReference::list(std::ostream& out) {
    for (const engine::TypeInfo* type : components()) out << type->name << "\n";
}

bool ComponentReference::describe(std::string_view typeName, std::ostream& out, std::string& error) {
    const engine::TypeInfo* type = engine::TypeRegistry::find(typeName);
    if (!type || !type->schema) {
        std::vector<std::string_view> names;
        for (auto group : {&components, &assets, &records})
            for (const engine::TypeInfo* t : group()) names.push_back(t->name);
        error = "no type named \"" + std::string(typeName) + "\"" + engine::didYouMean(typeName, names) +
                " (korvath --list-components lists the components)";
        return false;
    }
    out << type->name << ": " << whatItIs(*type);
    if (namesItselfWithComponent(*type)) out << "; named with \"component\", since it has a field named type";
    out << "\n";
    auto fields = rows(*type);
    if (fields.empty()) out << "no fields\n";
    else out << "fields (name: kind; default):\n";
    for (const auto& f : fields)
        out << "  " << f.name << ": " << f.kind << (f.defaultValue.empty() ? "" : "; default " + f.defaultValue) << "\n";
    const auto& messages = type->schema->messageNames();
    if (!messages.empty()) {
        out << "messages:";
        for (std::size_t i = 0; i < messages.size(); ++i) out << (i ? ", " : " ") << messages[i];
        out << "\n";
    }
    return true;
}

void ComponentReference::markdown(std::ostream& out) {
    out << "# Component reference\n\n"
           "Every type a scene file can name, with its fields and their kinds, defaults and allowed names. This\n"
           "page is made from the code's own declarations by `make docs` (`korvath --components-doc`), and\n"
           "`make test` fails when it is out of date: do not edit it by hand. How a scene file is written:\n"
           "[scene-format.md](scene-format.md). In a terminal, `korvath --describe TYPE` shows the same for one\n"
           "type.\n";
    markdownSection(out, "Components", components());
    markdownSection(out, "Assets", assets());
    markdownSection(out, "Records", records());
}

} // namespace korvath

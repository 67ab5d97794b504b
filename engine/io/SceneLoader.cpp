/*
 * Builds a scene in a world from JSON text, or checks such text and lists its faults. loadFile()
 * and loadText() parse it and pass it to load(), which makes a new active scene, opens a batch and
 * lets a Builder fill the scene. The Builder makes the assets, objects and templates first,
 * collecting the references they hold, and resolves these once the ids are known. A failed load or
 * a check takes the scene away again before the batch ends, so nothing in it starts.
 */
#include "engine/io/SceneLoader.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/NameSuggestion.h"
#include "engine/core/Scene.h"
#include "engine/core/Schema.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeInfo.h"
#include "engine/core/World.h"
#include "engine/io/JsonFile.h"
#include "engine/io/SceneIds.h"
#include "engine/physics/LayerCollisionMatrix.h"

namespace engine {

namespace {

// Deeper trees than this are a broken file, not content; it also bounds the recursion.
constexpr int kMaxDepth = 200;

// 64u << 20 is 67,108,864. loadFile, loadText and defaultName share these limits, so a file is
// judged alike whichever way it is read.
constexpr JsonLimits kSceneFile{"scene file", 64u << 20, true};

// A fault with its whole message (file and place included).
class LoadFault : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Ids, names and types come from the file: quoted and escaped, so a message stays one line.
std::string inQuotes(const std::string& text) { return JsonFile::quoted(text); }
// A type name as it stands, unless it holds what would break the message.
std::string plain(const std::string& text) {
    // Spaces and control characters fail the test, and so do the marks that separate the parts of
    // a message. Taking unsigned char lets the bytes of UTF-8 letters (0x80 and up) pass: Mover
    // stays bare, "Big Mover" gets quotes.
    bool printable = !text.empty() && std::all_of(text.begin(), text.end(), [](unsigned char c) {
        return c > 0x20 && c != 0x7f && c != '"' && c != ',' && c != ':';
    });
    return printable ? text : inQuotes(text);
}

// ", did you mean ...?" over the types of this kind that a scene file can make.
std::string typeSuggestion(const std::string& typed, TypeKind kind) {
    // Transform is left out because buildComponent refuses it, so suggesting it would lead
    // straight to the next fault.
    std::vector<std::string_view> names;
    for (const TypeInfo* type : TypeRegistry::all())
        if (type->kind == kind && (type->createComponent || type->createAsset) &&
            (!type->cppType || *type->cppType != typeid(Transform)))
            names.push_back(type->name);
    return didYouMean(typed, names);
}

// Collects the references of the file until every object and asset exists.
class FileContext final : public ReadContext {
public:
    // One reference waiting for its target. It carries its own place and line because the entry
    // that held it is long finished when the reference is resolved.
    struct Pending {
        std::string id;
        std::string componentType;
        std::string where; // object/component/field, for the message
        std::size_t line;  // of the entry holding it
        Assign assign;
    };

    std::string where; // set by the builder before each value is read
    std::size_t line = 0;

    // Runs in the middle of a schema read, while path() still names the field. `where` and `line`
    // must be set by then, which Builder::reading does before each read.
    void reference(const std::string& id, const std::string& componentType, Assign assign) override {
        std::string field = path();
        pending.push_back(
            {id, componentType, where + (field.empty() ? "" : ", field " + field), line, std::move(assign)});
    }

    std::vector<Pending> pending;
};

// Fills one scene from one parsed file and serves for a single build, as ids, pending references
// and faults pile up in it. It keeps references to the world, the scene and the file, which must
// outlive it. Loading, the first fault leaves build() as a LoadFault; checking, most faults end up
// in faults_ instead.
class Builder {
public:
    // Checking (`collect`), a fault is noted and the build goes on with the next entry.
    Builder(World& world, Scene& scene, const JsonFile& file, std::string label, bool collect)
        : world_(world), scene_(scene), file_(file), label_(std::move(label)), collect_(collect) {}

    void build(const Json& root) {
        // Outside attempt(), so this fault leaves build() even when checking: without an object at
        // the top there is nothing to go on with. load() then adds it to the list.
        if (!root.is_object()) fault("the top level", "expected an object with scene, assets, objects, templates");
        for (auto it = root.begin(); it != root.end(); ++it) {
            const std::string& key = it.key();
            attempt([&] {
                if (key != "scene" && key != "physics" && key != "assets" && key != "objects" && key != "templates")
                    fault("the top level",
                          "unknown key " + inQuotes(key) + ", expected scene, physics, assets, objects, templates");
            });
        }
        // load() has already named the scene by now and passed over a bad value for the file's
        // name; here the bad value becomes a fault.
        attempt([&] {
            if (root.contains("scene") &&
                (!root["scene"].is_string() || root["scene"].get_ref<const std::string&>().empty()))
                fault("the top level", "\"scene\": expected a scene name (a non-empty text)");
        });
        if (root.contains("physics")) attempt([&] { readPhysics(root["physics"]); });

        // A list stays null when its key is absent or, in a check, when it is not an array; its
        // loop below is then skipped.
        const Json* assets = nullptr;
        const Json* objects = nullptr;
        const Json* templates = nullptr;
        attempt([&] { assets = list(root, "assets"); });
        attempt([&] { objects = list(root, "objects"); });
        attempt([&] { templates = list(root, "templates"); });
        // Assets go first, so when an asset and an object share an id, the object is the one
        // reported as the duplicate.
        if (assets)
            for (std::size_t i = 0; i < assets->size(); ++i) {
                const Json& entry = (*assets)[i];
                attempt([&] { buildAsset(entry, "assets[" + std::to_string(i) + "]"); },
                        [&] { markBroken(entry); });
            }
        if (objects)
            for (std::size_t i = 0; i < objects->size(); ++i)
                attempt([&] { buildObject((*objects)[i], nullptr, false, "", "objects[" + std::to_string(i) + "]", 0); });
        if (templates)
            for (std::size_t i = 0; i < templates->size(); ++i)
                attempt([&] { buildObject((*templates)[i], nullptr, true, "", "templates[" + std::to_string(i) + "]", 0); });
        // Waits until everything is built, so an entry may refer to one further down the file, or
        // an asset to an object.
        resolveReferences();
        // Reached with faults when checking; loading, the first fault has thrown before this
        // point. Ids are registered for a build without faults.
        if (!faults_.empty()) return;
        SceneIds& ids = world_.subsystem<SceneIds>();
        for (auto& [object, id] : objectIds_) ids.set(*object, id);
    }

    // Checking: every fault found, in file order.
    const std::vector<std::string>& faults() const { return faults_; }

    // The layer pairs that the file says never touch, to be applied once the load succeeds.
    const std::vector<std::pair<int, int>>& ignoredLayerPairs() const { return ignoredLayerPairs_; }

private:
    // Collects the pairs without touching the collision matrix, so a load that fails later leaves
    // the layers of the current scene alone. A bad pair ends the reading of this section, also in
    // a check.
    void readPhysics(const Json& physics) {
        AtEntry at(*this, physics);
        const std::string where = "the top level, \"physics\"";
        if (!physics.is_object()) fault(where, "expected an object, got " + codec::kindOf(physics));
        for (auto it = physics.begin(); it != physics.end(); ++it)
            if (it.key() != "ignoreLayerCollisions")
                fault(where, "unknown key " + inQuotes(it.key()) + ", expected ignoreLayerCollisions");
        if (!physics.contains("ignoreLayerCollisions")) return;
        const Json& pairs = physics["ignoreLayerCollisions"];
        if (!pairs.is_array()) fault(where, "\"ignoreLayerCollisions\": expected an array of layer pairs");
        for (std::size_t i = 0; i < pairs.size(); ++i) {
            const Json& pair = pairs[i];
            // Both tests count: 3.0 is whole but not written as an integer, and 32 is an integer
            // but no layer. So [3, 8] is accepted while [3.0, 8] and [3, 32] are faults. The range
            // test also means that get<int>() below cannot overflow.
            auto layer = [](const Json& v) {
                std::optional<long double> n = codec::wholeNumber(v);
                return v.is_number_integer() && n && isLayer(*n);
            };
            if (!pair.is_array() || pair.size() != 2 || !layer(pair[0]) || !layer(pair[1]))
                fault(where + ", ignoreLayerCollisions[" + std::to_string(i) + "]",
                      "expected a pair of layer numbers 0 to 31, [a, b]");
            ignoredLayerPairs_.emplace_back(pair[0].get<int>(), pair[1].get<int>());
        }
    }

    // Every load error is worded here: "file:line: where: what", the line being that of the
    // entry (object, component, asset) being built.
    [[noreturn]] void fault(const std::string& where, const std::string& what) const {
        // Never returns, so code after a failed check may rely on what was checked. The line is
        // put into the text here, before unwinding lets AtEntry set line_ back.
        throw LoadFault(JsonFile::message(label_, line_, 0, where + ": " + what));
    }

    // The entry being built, for the line of its faults; an entry that is no object keeps
    // the line of the one around it.
    class AtEntry {
    public:
        AtEntry(Builder& builder, const Json& entry) : builder_(builder), before_(builder.line_) {
            // lineOf gives 0 for an entry it has no line for; line_ then stays at the surrounding
            // entry.
            if (std::size_t line = builder.file_.lineOf(entry)) builder.line_ = line;
        }
        // Runs during unwinding too, so after a noted fault the next sibling or the parent's
        // remaining steps do not report the line of the entry that failed.
        ~AtEntry() { builder_.line_ = before_; }
        AtEntry(const AtEntry&) = delete;
        AtEntry& operator=(const AtEntry&) = delete;

    private:
        Builder& builder_;
        std::size_t before_;
    };

    // Runs one step of the build. Loading, its fault ends the load; checking, it is noted
    // (and `onFault` runs) and the build goes on.
    template <typename Step, typename OnFault = void (*)()>
    void attempt(
        Step&& step, OnFault&& onFault = [] {}) {
        // Loading, the step runs bare and its fault passes through to load().
        if (!collect_) return step();
        try {
            // Faults are noted at the innermost attempt() around them, so the nesting of attempts
            // decides how much is skipped. Exceptions other than LoadFault are not caught here and
            // end the check as well.
            step();
        } catch (const LoadFault& e) {
            faults_.emplace_back(e.what());
            onFault();
        }
    }

    // An asset that could not be made: references to its id are not reported again.
    void markBroken(const Json& entry) {
        // Runs when buildAsset itself faulted, before the asset existed. An asset with just a bad
        // field or a duplicate id is not marked, as those faults are caught inside buildAsset. An
        // entry without a text id has nothing that could be referred to.
        if (entry.is_object() && entry.contains("id") && entry["id"].is_string())
            broken_.push_back(entry["id"].get<std::string>());
    }

    // The declared fields of an entry. Checking, each field is read on its own, so every bad
    // one is reported.
    void readEntryFields(const SchemaBase& schema, void* instance, const Json& entry, const std::string& where,
                         const std::vector<std::string_view>& skip) {
        if (!collect_) return reading(where, [&] { schema.readFields(instance, entry, ctx_, skip); });
        for (auto it = entry.begin(); it != entry.end(); ++it) {
            if (std::find(skip.begin(), skip.end(), it.key()) != skip.end()) continue;
            Json one = Json::object();
            // Wraps the field in an object of its own because readFields takes a whole entry. Line
            // numbers do not suffer: they come from line_, set for the real entry.
            one[it.key()] = it.value();
            attempt([&] { reading(where, [&] { schema.readFields(instance, one, ctx_, skip); }); });
        }
    }

    // Gives a pointer into `root`, or null when the key is absent; an absent list is no fault.
    const Json* list(const Json& root, const char* key) const {
        if (!root.contains(key)) return nullptr;
        const Json& value = root[key];
        if (!value.is_array()) fault("the top level", inQuotes(key) + ": expected an array, got " + codec::kindOf(value));
        return &value;
    }

    // Assets, objects and templates share one set of ids. try_emplace leaves the first holder in
    // place, so in a check references to a duplicated id still resolve to that one.
    void claimId(const std::string& id, Handled* target, const std::string& where) {
        auto [it, fresh] = named_.try_emplace(id, Named{target, where});
        if (!fresh) fault(where, "duplicate id " + inQuotes(id) + ", already given to " + it->second.where);
    }

    // Runs a schema read, turning its fault into one message for this place.
    template <typename Read>
    void reading(const std::string& where, Read&& read) {
        // References found during the read copy these two values, so they must be set before
        // read() runs.
        ctx_.where = where;
        ctx_.line = line_;
        try {
            read();
        } catch (const FieldError& e) {
            throw LoadFault(JsonFile::message(label_, line_, 0, where + ", field " + e.what()));
        } catch (const LoadFault&) {
            // LoadFault is a std::exception too. Without this clause the handler below would wrap
            // a finished message in a second place and line.
            throw;
        } catch (const std::exception& e) {
            std::string field = ctx_.path();
            fault(where + (field.empty() ? "" : ", field " + field), std::string("unreadable value (") + e.what() + ")");
        }
    }

    // Faults up to the creation of the asset abandon the entry; from then on the asset exists and
    // faults are noted one by one in a check.
    void buildAsset(const Json& entry, const std::string& indexPath) {
        AtEntry at(*this, entry);
        if (!entry.is_object()) fault(indexPath, "expected an asset object {\"id\", \"type\", ...}, got " + codec::kindOf(entry));
        if (!entry.contains("id") || !entry["id"].is_string() || entry["id"].get_ref<const std::string&>().empty())
            fault(indexPath, "an asset needs an \"id\" (a non-empty text)");
        const std::string& id = entry["id"].get_ref<const std::string&>();
        std::string where = "asset " + inQuotes(id);
        if (!entry.contains("type") || !entry["type"].is_string()) fault(where, "an asset needs a \"type\" (a text)");
        const std::string& typeName = entry["type"].get_ref<const std::string&>();
        const TypeInfo* type = TypeRegistry::find(typeName);
        if (!type || type->kind != TypeKind::Asset || !type->createAsset)
            fault(where, "unknown asset type " + inQuotes(typeName) + typeSuggestion(typeName, TypeKind::Asset));
        where += " (" + typeName + ")";
        std::unique_ptr<Asset> made(type->createAsset());
        made->setName(id);
        // The scene takes ownership before the fields are read, so the reads and the id table work
        // on the asset in its final home.
        Asset& asset = scene_.addAsset(std::move(made));
        // In its own attempt, so a check still reads the fields of an asset whose id is taken.
        attempt([&] { claimId(id, &asset, where); });
        readEntryFields(*type->schema, &asset, entry, where, {"id", "type"});
    }

    // Makes one object, then its fields, components and children, in that order. `parentPath`
    // holds the names above it and `indexPath` its position in the file, used for messages until a
    // name or id is known. A template's children are made as templates too.
    void buildObject(const Json& node, Object* parent, bool isTemplate, const std::string& parentPath,
                     const std::string& indexPath, int depth) {
        AtEntry at(*this, node);
        // Top-level entries have depth 0, so depth 200 still loads and 201 is a fault. Tested
        // before any child is visited.
        if (depth > kMaxDepth) fault(indexPath, "objects nested deeper than " + std::to_string(kMaxDepth) + " levels");
        if (!node.is_object()) fault(indexPath, "expected an object, got " + codec::kindOf(node));
        // The message below repeats this list by hand; a new key has to go into both.
        static const char* const known[] = {"id", "name", "active", "tag", "layer",
                                            "position", "rotation", "scale", "components", "children"};
        for (auto it = node.begin(); it != node.end(); ++it)
            attempt([&] {
                if (std::none_of(std::begin(known), std::end(known), [&](const char* k) { return it.key() == k; }))
                    fault(indexPath, "unknown key " + inQuotes(it.key()) +
                                         ", expected id, name, active, tag, layer, position, rotation, scale, "
                                         "components, children");
            });

        // Stays empty when the file gives no id, which the code below takes as "no id". That is
        // why an empty id in the file is refused. A bad id or name drops the object with its whole
        // subtree, even in a check.
        std::string id;
        if (node.contains("id")) {
            const Json& v = node["id"];
            if (!v.is_string() || v.get_ref<const std::string&>().empty())
                fault(indexPath, "field id: expected a non-empty text, got " + codec::kindOf(v));
            id = v.get<std::string>();
        }
        // An object with id "door" and no name is called door; with neither it is called Object.
        std::string name = id.empty() ? "Object" : id;
        if (node.contains("name")) {
            const Json& v = node["name"];
            if (!v.is_string())
                fault(id.empty() ? indexPath : "object " + inQuotes(id), "field name: expected a text, got " + codec::kindOf(v));
            name = v.get<std::string>();
        }
        // A child Wheel under Car gets the path Car/Wheel. Names need not be unique, so this path
        // serves messages and not lookups.
        std::string namePath = parentPath.empty() ? name : parentPath + "/" + name;
        std::string where = std::string(isTemplate ? "template " : "object ") + inQuotes(id.empty() ? namePath : id);

        Object& object = isTemplate ? world_.createTemplate(name, parent) : world_.createObject(name, parent);
        if (!id.empty()) {
            // By name path, so the two holders of a duplicate id can be told apart.
            attempt([&] { claimId(id, &object, std::string(isTemplate ? "template " : "object ") + inQuotes(namePath)); });
            // Also noted when the claim failed in a check; this does no harm, as build() returns
            // before using the list once there are faults.
            objectIds_.emplace_back(&object, id);
        }

        // In an attempt of its own, so a check goes on to the components and children after a bad
        // field.
        attempt([&] { readObjectFields(object, node, where); });

        // A value that is no array is passed over silently here because readObjectFields reports
        // it; the same goes for children.
        if (node.contains("components") && node["components"].is_array()) {
            const Json& components = node["components"];
            for (std::size_t i = 0; i < components.size(); ++i)
                attempt([&] { buildComponent(object, components[i], where, "components[" + std::to_string(i) + "]"); });
        }
        if (node.contains("children") && node["children"].is_array()) {
            const Json& children = node["children"];
            for (std::size_t i = 0; i < children.size(); ++i)
                attempt([&] {
                    buildObject(children[i], &object, isTemplate, namePath,
                                where + ", children[" + std::to_string(i) + "]", depth + 1);
                });
        }
    }

    // All fields share one read, so the first bad one ends it, also in a check, and the fields
    // after it go unread. Each PathScope adds its key to the path that error messages show.
    void readObjectFields(Object& object, const Json& node, const std::string& where) {
        reading(where, [&] {
            if (node.contains("active")) {
                PathScope scope(ctx_, "active");
                bool active = true;
                Codec<bool>::read(node["active"], active, ctx_);
                object.setActive(active);
            }
            if (node.contains("tag")) {
                PathScope scope(ctx_, "tag");
                std::string tag;
                Codec<std::string>::read(node["tag"], tag, ctx_);
                if (tag.empty()) ctx_.fail("expected a tag name (a non-empty text)");
                object.setTag(tag);
            }
            if (node.contains("layer")) {
                PathScope scope(ctx_, "layer");
                const Json& v = node["layer"];
                // The integer test comes first, so a text or 2.5 is refused before it is
                // converted. Accepted values are 0 to 31, which fit the int taken below.
                if (!v.is_number_integer() || !isLayer(v.get<long long>()))
                    ctx_.fail("expected a layer number from 0 to 31, got " + codec::kindOf(v));
                object.setLayer(v.get<int>());
            }
            // Position, rotation and scale in the file are relative to the parent. A key that is
            // absent leaves that part of the transform as the new object has it.
            Transform& t = object.transform();
            if (node.contains("position")) {
                PathScope scope(ctx_, "position");
                Vec3 p;
                Codec<Vec3>::read(node["position"], p, ctx_);
                t.setLocalPosition(p);
            }
            if (node.contains("rotation")) {
                PathScope scope(ctx_, "rotation");
                Quat q;
                Codec<Quat>::read(node["rotation"], q, ctx_);
                t.setLocalRotation(q);
            }
            if (node.contains("scale")) {
                PathScope scope(ctx_, "scale");
                Vec3 s;
                Codec<Vec3>::read(node["scale"], s, ctx_);
                t.setLocalScale(s);
            }
            // Comes last, so a wrong kind here does not keep the fields above from being applied.
            // When both keys are wrong, the first is reported.
            if (node.contains("components") && !node["components"].is_array())
                ctx_.fail("components: expected an array, got " + codec::kindOf(node["components"]));
            if (node.contains("children") && !node["children"].is_array())
                ctx_.fail("children: expected an array, got " + codec::kindOf(node["children"]));
        });
    }

    // Finds the type by name, adds the component to the object and reads its switch and fields.
    // Faults before addComponent skip the entry; in a check, later ones are noted separately.
    void buildComponent(Object& object, const Json& entry, const std::string& objectWhere, const std::string& index) {
        AtEntry at(*this, entry);
        if (!entry.is_object())
            fault(objectWhere + ", " + index, "expected a component {\"type\", fields...}, got " + codec::kindOf(entry));
        // A component whose type declares a field named "type" names its own type with
        // "component" instead; then "type" is read as that field.
        const char* key = entry.contains("component") ? "component" : "type";
        if (!entry.contains(key) || !entry[key].is_string())
            fault(objectWhere + ", " + index, "a component needs a \"type\" (a text)");
        const std::string& typeName = entry[key].get_ref<const std::string&>();
        std::string where = objectWhere + ", component " + plain(typeName);
        const TypeInfo* type = TypeRegistry::find(typeName);
        if (!type || type->kind != TypeKind::Component || !type->createComponent)
            fault(where, "unknown component type " + inQuotes(typeName) + typeSuggestion(typeName, TypeKind::Component));
        // A second Transform would compete with the one that object.transform() gives, which has
        // already taken its pose from the object's own keys.
        if (type->cppType && *type->cppType == typeid(Transform))
            fault(where, "every object has its Transform already; give position, rotation and scale on the object");
        Component* component = object.addComponent(typeName);
        if (!component) fault(where, "the component could not be made");
        // Separate from the fields, so a check reports a bad switch and bad fields together.
        attempt([&] {
            reading(where, [&] {
                if (!entry.contains("enabled")) return;
                PathScope scope(ctx_, "enabled");
                auto* behaviour = dynamic_cast<Behaviour*>(component);
                // Components that are not Behaviours have nothing to switch, so "enabled" on them
                // is a fault even when it is true.
                if (!behaviour) ctx_.fail("this component has no on/off switch");
                bool enabled = true;
                Codec<bool>::read(entry["enabled"], enabled, ctx_);
                behaviour->setEnabled(enabled);
            });
        });
        // Skipping `key` rather than a fixed "type" is what lets a field of that name through: in
        // {"component": "Lamp", "type": "spot"} the key is "component", so "spot" is read as a
        // field.
        readEntryFields(*type->schema, component, entry, where, {key, "enabled"});
    }

    // Hands each collected reference its target. Needs named_ to be complete, so it runs after the
    // last entry is built.
    void resolveReferences() {
        for (auto& ref : ctx_.pending) {
            if (std::find(broken_.begin(), broken_.end(), ref.id) != broken_.end()) continue; // told already
            attempt([&] {
                // The entry is no longer being built, so its line is brought back by hand; each
                // round sets it afresh.
                line_ = ref.line;
                // Id door with component type Mover reads as @door:Mover in messages, and as plain
                // @door without a type.
                std::string text = "@" + ref.id + (ref.componentType.empty() ? "" : ":" + ref.componentType);
                auto it = named_.find(ref.id);
                if (it == named_.end()) fault(ref.where, inQuotes(text) + " names no object or asset of this file");
                std::string problem;
                try {
                    // An empty text means the target was accepted; otherwise it says what the
                    // field expected. An exception's text is used the same way, so it too is
                    // reported at the reference's place.
                    problem = ref.assign(it->second.target, ref.componentType);
                } catch (const std::exception& e) {
                    problem = e.what();
                }
                if (!problem.empty()) fault(ref.where, inQuotes(text) + ": expected " + problem);
            });
        }
    }

    // `target` is not owned: the object or asset belongs to the world or scene. `where` describes
    // the first holder for the duplicate id message.
    struct Named {
        Handled* target;
        std::string where;
    };

    World& world_;
    Scene& scene_;
    const JsonFile& file_;
    std::size_t line_ = 0; // of the entry being built
    std::string label_;
    FileContext ctx_;
    std::unordered_map<std::string, Named> named_;
    std::vector<std::pair<Object*, std::string>> objectIds_;
    std::vector<std::pair<int, int>> ignoredLayerPairs_;
    bool collect_ = false;
    std::vector<std::string> faults_;
    std::vector<std::string> broken_; // ids of assets that could not be made
};

// levels/dock.json gives dock. A file called just .json keeps its name, as cutting the ending
// would leave nothing, and a path without a file name gives Untitled.
std::string stem(const std::string& path) {
    std::string name = std::filesystem::path(path).filename().string();
    if (name.size() > 5 && name.ends_with(".json")) name.resize(name.size() - 5);
    return name.empty() ? "Untitled" : name;
}

} // namespace

std::string SceneLoader::defaultName(const std::string& path) {
    // Only the name: a list of scenes must not read every scene in full. A file's faults
    // are reported when it loads.
    std::optional<std::string> name = JsonFile::readTopLevelText(path, "scene", kSceneFile);
    // An empty name counts as none, the same rule that load() follows, so a scene listed under a
    // name also loads under it.
    return name && !name->empty() ? *name : stem(path);
}

// The path doubles as the label, so it appears in fault messages and provides the fallback scene
// name.
SceneLoadResult SceneLoader::loadFile(World& world, const std::string& path, const SceneLoadOptions& options) {
    return load(world, JsonFile::read(path, kSceneFile), path, options);
}

SceneLoadResult SceneLoader::loadText(World& world, std::string_view text, const std::string& label,
                                      const SceneLoadOptions& options) {
    // The view is copied into a string, so the caller's text need not outlive the call.
    return load(world, JsonFile::parse(std::string(text), label, kSceneFile), label, options);
}

SceneLoadResult SceneLoader::load(World& world, const JsonFile& file, const std::string& label,
                                  const SceneLoadOptions& options) {
    // The world has not been touched yet, so there is nothing to undo. A check finds the same
    // message in its list of faults.
    if (!file.ok()) {
        std::vector<std::string> faults;
        if (options.checkOnly) faults.push_back(file.error);
        return {false, file.error, nullptr, std::move(faults)};
    }
    const Json& root = file.root;
    // For levels/dock.json the name is dock unless "scene" holds a non-empty text. A value of the
    // wrong kind keeps dock for now, and the Builder reports it.
    std::string name = stem(label);
    if (root.is_object() && root.contains("scene") && root["scene"].is_string() &&
        !root["scene"].get_ref<const std::string&>().empty())
        name = root["scene"].get<std::string>();

    // Hooks that run while it loads reach their world through the static calls.
    world.makeCurrent();
    // Taken before the new scene becomes active, so that a check or a failed load can switch back
    // to it.
    Scene& previous = world.activeScene();
    Scene& scene = world.createScene(name, options.buildIndex, label);
    // New objects go to the active scene: build inside the new one.
    world.setActiveScene(scene);
    // Until endBatch() the new objects do not start, which leaves time to fill in fields, resolve
    // references and, if need be, remove them all. Each way out below therefore has to end the
    // batch.
    world.beginBatch();
    std::string error;
    Builder builder(world, scene, file, label, options.checkOnly);
    try {
        builder.build(root);
    } catch (const LoadFault& e) {
        error = e.what();
    } catch (const std::exception& e) {
        // Exceptions that are not LoadFaults carry no place in the file, so the message gets the
        // label and no line.
        error = JsonFile::message(label, 0, 0, e.what());
    }
    if (options.checkOnly) {
        std::vector<std::string> faults = builder.faults();
        // Holds a fault that ended the build early, so it goes behind those noted before it.
        if (!error.empty()) faults.push_back(error);
        world.setActiveScene(previous);
        // A check builds the scene for real, so it must be taken down even when no fault was
        // found, and before the batch ends, or its objects would start.
        world.unloadScene(scene);
        world.endBatch();
        // Both `ok` and `first` are worked out before the list is moved into the result and can no
        // longer be read.
        const bool ok = faults.empty();
        std::string first = ok ? std::string() : faults.front();
        return {ok, std::move(first), nullptr, std::move(faults)};
    }
    if (!error.empty()) {
        // Nothing of it ran yet: take it all away before the batch would start it.
        world.setActiveScene(previous);
        world.unloadScene(scene);
        world.endBatch();
        // A plain load stops at its first fault, so the result carries that message and leaves the
        // list of faults empty.
        return {false, error, nullptr};
    }
    // The caller's hook sees the scene complete, with its references resolved, but with nothing in
    // it started.
    if (options.beforeStart) options.beforeStart(scene);
    // The matrix belongs to the scene now playing: a file that names no pairs has every pair
    // touching, whatever the scene before it said.
    LayerCollisionMatrix& layers = world.subsystem<LayerCollisionMatrix>();
    // Reset first, since ignore() only adds pairs and those of the previous scene would otherwise
    // remain. Done before the batch ends, so objects already have the new matrix when they start.
    layers.reset();
    for (auto [a, b] : builder.ignoredLayerPairs()) layers.ignore(a, b);
    world.endBatch();
    // On success the new scene stays active, and the previous one is not unloaded here.
    return {true, {}, &scene};
}

} // namespace engine

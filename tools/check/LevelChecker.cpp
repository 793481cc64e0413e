/*
 * Loads every scene of a build list into one World and gathers what is wrong with each as findings
 * in a single shared vector. CheckBuildList runs CheckBakedMesh on a loaded scene first, then a
 * SceneCheck, which lists the scene's objects, component types and level objects before its checks
 * read them. The rules come from each component's registered TypeInfo and from LevelRules, both
 * looked up by type, while FieldIndex turns a component's fields into paths those rules can name.
 * The reachability check switches levels and doors and puts them back; the template check then
 * spawns copies and destroys them. RunCheck prints the findings and turns the outcome into an exit
 * status.
 */
#include "tools/check/LevelChecker.h"

#include "engine/animation/Animator.h"
#include "engine/core/CallbackList.h"
#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/MeshRenderer.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Types.h"
#include "engine/core/World.h"
#include "engine/navigation/NavMesh.h"
#include "engine/physics/Collider.h"
#include "engine/render/GltfMesh.h"
#include "engine/scene_io/BuildList.h"
#include "engine/scene_io/SceneTemplates.h"
#include "game/LevelRules.h"
#include "game/audio/SoundManager.h"
#include "game/player/PlayerController.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <map>
#include <set>

namespace tools {

namespace {

using engine::Component;
using engine::SceneObject;
using engine::Vector3;

// Builds the path from the object up, putting each parent's name in front, so the root comes
// first. Names need not be unique: two siblings of the same name share one path, and equal
// findings about them merge in Report.
std::string PathOf(const SceneObject& sceneObj) {
    std::string path = sceneObj.name();
    for (const SceneObject* p = sceneObj.parent(); p; p = p->parent())
        path = p->name() + "/" + path;
    return path;
}

// typeid on a reference to a polymorphic object gives its most derived type, so this finds the
// entry of the actual component class. It is null for a type that is not registered, and callers
// test for that.
const engine::TypeInfo* TypeOf(const Component& c) {
    return engine::TypeRegistry::instance().Find(typeid(c));
}

// Unregistered components all share the name "component", so the result is fit for messages and
// for lookups of registered names, not for telling such types apart.
std::string TypeName(const Component& c) {
    const engine::TypeInfo* t = TypeOf(c);
    return t ? t->name : "component";
}

std::string Metres(float d) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f m", static_cast<double>(d));
    return buf;
}

// The reference and bool fields of one component, by path: "m_Animator", "levels[2]",
// "tutorialLevels[0].Level". The pattern drops the indices: "tutorialLevels[].Level".
class FieldIndex final : public engine::PartialFieldVisitor {
public:
    using PartialFieldVisitor::Visit;

    struct Reference {
        std::string path;
        std::string pattern;
        engine::Object* object = nullptr; // scene references
        bool set = false;
    };

    // The whole index is filled here, in one visit, and is a snapshot: later changes to the
    // component do not show. The object pointers in it are plain ones, so use an index up before
    // anything in the scene is destroyed.
    explicit FieldIndex(Component& c) { c.VisitFields(*this); }

    std::vector<Reference> refs;
    std::map<std::string, bool, std::less<>> bools; // bool fields, and whether list fields have elements

    // The pointers returned point into refs, so they last only as long as this index. The pattern
    // must match in full: "levels[]" gives every element of that list, and a list without elements
    // gives nothing.
    std::vector<const Reference*> Matching(std::string_view pattern) const {
        std::vector<const Reference*> out;
        for (const Reference& r : refs)
            if (r.pattern == pattern) out.push_back(&r);
        return out;
    }

    void Visit(std::string_view name, bool& v) override { bools[Join(path_, name)] = v; }
    void Visit(std::string_view name, engine::RefBase& v) override {
        refs.push_back({Join(path_, name), Join(pattern_, name), v.object(), v.object() != nullptr});
    }
    // An asset is no scene object, so only whether it is set is kept. The required-field check can
    // use the entry; ObjectOf turns its null object into nullptr, and it is passed over where
    // objects are wanted.
    void Visit(std::string_view name, engine::AssetRefBase& v) override {
        refs.push_back({Join(path_, name), Join(pattern_, name), nullptr, v.base() != nullptr});
    }
    void VisitList(std::string_view name, engine::ListAccess& list) override {
        // Copies, because path_ and pattern_ change while the elements are visited and nested
        // lists or records extend them further. Each element starts again from the copy: the third
        // of "levels" has the path "levels[2]" and the pattern "levels[]". Both are put back at
        // the end, or the next field would carry this list's prefix.
        const std::string path = path_, pattern = pattern_;
        bools[Join(path_, name)] = list.size() > 0; // for conditions: "levels" holds when not empty
        for (std::size_t i = 0; i < list.size(); ++i) {
            path_ = Join(path, name) + "[" + std::to_string(i) + "]";
            pattern_ = Join(pattern, name) + "[]";
            list.VisitElement(*this, i);
        }
        path_ = path;
        pattern_ = pattern;
    }
    void VisitRecord(std::string_view name, engine::RecordAccess& record) override {
        const std::string path = path_, pattern = pattern_;
        path_ = Join(path, name);
        pattern_ = Join(pattern, name);
        record.VisitFields(*this);
        path_ = path;
        pattern_ = pattern;
    }

private:
    static std::string Join(const std::string& prefix, std::string_view name) {
        // An empty name adds nothing, not even a dot, so a value visited without a name of its own
        // keeps the path of the element that holds it.
        if (name.empty()) return prefix;
        if (prefix.empty()) return std::string(name);
        return prefix + "." + std::string(name);
    }
    std::string path_, pattern_;
};

// A target the player must be able to walk to, and what it is called in findings. A level's own
// objects count while they are in play; a referenced one (a waypoint) is only a place, walked to
// while the object that refers to it (its guard) is in play.
struct Target {
    const SceneObject* object;
    std::string what;
    bool place = false;
    const SceneObject* owner = nullptr; // the object whose component names the target
};

// The scene object a reference points at: the object, or a component's object.
SceneObject* ObjectOf(engine::Object* target) {
    // dynamic_cast gives null for a null pointer, so an unset reference falls through both tests
    // and comes out as nullptr.
    if (auto* sceneObj = dynamic_cast<SceneObject*>(target)) return sceneObj;
    if (auto* comp = dynamic_cast<Component*>(target)) return &comp->sceneObject();
    return nullptr;
}

// The objects a component's reference field points at ("": the component's own object).
std::vector<SceneObject*> Referenced(Component& c, const std::string& field) {
    if (field.empty()) return {&c.sceneObject()};
    std::vector<SceneObject*> out;
    // Field is a FieldIndex pattern, such as "levels[]". Unset references are left out, and an
    // object referenced twice is returned twice, so callers that need each one once have to
    // filter.
    FieldIndex fields(c);
    for (const FieldIndex::Reference* ref : fields.Matching(field))
        if (SceneObject* sceneObj = ObjectOf(ref->object)) out.push_back(sceneObj);
    return out;
}

// One scene's checks. It keeps references to the world and to the caller's findings, so both must
// outlive it, and it is meant for one Run while that scene is loaded.
class SceneCheck {
public:
    SceneCheck(engine::World& world, std::string scene, std::string assetRoot, std::vector<Finding>& out)
        : world_(world), scene_(std::move(scene)), assetRoot_(std::move(assetRoot)), out_(out) {}

    // The order matters: CheckObject reads sceneTypes_, objects_ and levels_, so these are filled
    // first. Templates come last, and their copies never enter the three lists, so a component
    // found only in a template does not meet another object's need for it.
    void Run() {
        std::vector<SceneObject*> objects;
        world_.ForEachObject(true, [&](SceneObject& sceneObj) {
            objects.push_back(&sceneObj);
            return true;
        });
        for (SceneObject* sceneObj : objects)
            for (auto& c : sceneObj->components())
                sceneTypes_.insert(TypeName(*c));
        objects_ = objects;
        levels_ = LevelObjects(objects);
        for (SceneObject* sceneObj : objects)
            CheckObject(*sceneObj, PathOf(*sceneObj));
        CheckReachability(objects);
        CheckTemplates();
    }

private:
    void Report(const std::string& object, std::string what) {
        // The search covers findings of earlier scenes too, but the scene is part of the
        // comparison, so the same fault in two scenes is still listed twice.
        Finding f{scene_, object, std::move(what)};
        // Said once, however many passes find it.
        if (std::find(out_.begin(), out_.end(), f) == out_.end()) out_.push_back(std::move(f));
    }

    // ------------------------------------------------------------ references, animators, sounds

    void CheckObject(SceneObject& sceneObj, const std::string& path) {
        for (auto& owned : sceneObj.components()) {
            Component& c = *owned;
            const engine::TypeInfo* type = TypeOf(c);
            // Without a registered type there are no rules to hold the component to, and the sound
            // and model checks further down are skipped for it as well.
            if (!type) continue;
            FieldIndex fields(c);
            CheckRequired(*type, fields, path);
            // Inside a level object, only what is in play with that level counts: its own objects
            // and those outside every level object.
            const SceneObject* level = LevelOf(sceneObj);
            const std::string where =
                level ? " in '" + PathOf(*level) + "' or outside the level objects" : " in the scene";
            // Types are compared by their exact registered name, so a class derived from the
            // needed one does not count. A component on a hidden object does count, inside a level
            // or not.
            for (const std::string& needed : type->sceneComponents)
                if (level ? !HasTypeWith(needed, *level) : !sceneTypes_.count(needed))
                    Report(path, type->name + " needs a " + needed + where + "; there is none");
            for (const std::string& needed : type->sceneObjects)
                if (level ? !HasActiveNamedWith(needed, *level) : !world_.Find(needed))
                    Report(path, type->name + " needs an active object named \"" + needed + "\"" + where +
                                     "; there is none");
            for (const engine::AnimatorUse& use : type->animators)
                CheckAnimators(sceneObj, *type, use, fields, path);
            if (auto* sounds = dynamic_cast<Vexmo::SoundManager::SoundManager*>(&c))
                CheckSounds(*sounds, path);
            if (auto* renderer = dynamic_cast<engine::MeshRenderer*>(&c)) CheckModel(*renderer, path);
        }
    }

    // A model file is only opened when a window draws it: load it here, once a file.
    void CheckModel(const engine::MeshRenderer& renderer, const std::string& path) {
        if (!engine::render::IsModelFile(renderer.mesh)) return;
        // try_emplace adds an empty entry the first time a file is met and leaves a known one
        // alone. The file is thus loaded once, while a stored reason is still reported for every
        // renderer that uses it.
        auto [known, fresh] = models_.try_emplace(renderer.mesh);
        if (fresh) {
            std::string why;
            if (!engine::render::LoadModelFile(assetRoot_, renderer.mesh, why)) known->second = why;
        }
        if (!known->second.empty())
            Report(path, "MeshRenderer.mesh '" + renderer.mesh + "' does not load: " + known->second);
    }

    // The level object go is part of; none when it is outside every level object.
    const SceneObject* LevelOf(const SceneObject& sceneObj) const {
        // The first match in levels_ order wins. If one level object lies within another, an
        // object inside both belongs to whichever was listed first.
        for (const SceneObject* l : levels_)
            if (Inside(sceneObj, *l)) return l;
        return nullptr;
    }

    // What the level flow has in play with level on: objects outside every level object and the level's own.
    bool InPlayWith(const SceneObject& sceneObj, const SceneObject& level) const {
        const SceneObject* in = LevelOf(sceneObj);
        return !in || in == &level;
    }

    // Looks only at which level an object belongs to, not at whether it is active, unlike
    // HasActiveNamedWith.
    bool HasTypeWith(const std::string& type, const SceneObject& level) const {
        return std::any_of(objects_.begin(), objects_.end(), [&](const SceneObject* sceneObj) {
            return InPlayWith(*sceneObj, level) &&
                   std::any_of(sceneObj->components().begin(), sceneObj->components().end(),
                               [&](const auto& c) { return TypeName(*c) == type; });
        });
    }

    // An object of that name that is active once level is switched on.
    bool HasActiveNamedWith(const std::string& name, const SceneObject& level) const {
        return std::any_of(objects_.begin(), objects_.end(), [&](const SceneObject* sceneObj) {
            if (sceneObj->name() != name || !InPlayWith(*sceneObj, level)) return false;
            // The walk up stops at the level object, whose own flag may be off now because the
            // flow will switch it on. An object outside every level is checked up to its root,
            // since one inactive parent is enough to keep it out of play.
            for (const SceneObject* g = sceneObj; g && g != &level; g = g->parent())
                if (!g->activeFlag()) return false;
            return true;
        });
    }

    // A rule applies when its condition is empty or holds. Conditions name a bool field
    // ("useRigidbody"), a list that must not be empty ("levels"), or a component type in the scene
    // ("scene:Joystick"); a leading '!' turns any of them round.
    void CheckRequired(const engine::TypeInfo& type, const FieldIndex& fields, const std::string& path) {
        for (const engine::RequiredField& r : type.required) {
            if (!r.when.empty()) {
                const bool negate = r.when[0] == '!';
                // A view into r.when, so nothing is copied. The lookups below accept it because
                // bools and sceneTypes_ are ordered by std::less<>, which compares a string with a
                // string_view directly.
                const std::string_view condition = std::string_view(r.when).substr(negate ? 1 : 0);
                bool holds = false;
                if (condition.starts_with("scene:")) {
                    holds = sceneTypes_.count(condition.substr(6)) > 0;
                } else if (auto it = fields.bools.find(condition); it != fields.bools.end()) {
                    holds = it->second;
                } else {
                    continue; // no such field: nothing to hold the reference to
                }
                // Skips the rule when its condition is not met. For "!useRigidbody" with the field
                // on, holds and negate are both true, so the reference may stay unset; with the
                // field off they differ and it is required.
                if (holds == negate) continue;
            }
            // The rule names a pattern but the finding gives the path, so for "levels[]" with its
            // third entry unset the text says "levels[2]". An empty list has no references to miss
            // and gives no finding.
            for (const FieldIndex::Reference* ref : fields.Matching(r.field))
                if (!ref->set) Report(path, type.name + "." + ref->path + " is not set" + Because(r.when));
        }
    }

    // Puts the condition into words for the finding: "useRigidbody" becomes " (required when
    // useRigidbody is on)", and "!scene:Joystick" becomes " (required in a scene without a
    // Joystick)". It must read the same syntax as CheckRequired.
    static std::string Because(const std::string& when) {
        if (when.empty()) return "";
        const bool negate = when[0] == '!';
        const std::string condition = when.substr(negate ? 1 : 0);
        if (condition.starts_with("scene:"))
            return std::string(" (required in a scene ") + (negate ? "without" : "with") + " a " +
                   condition.substr(6) + ")";
        return " (required when " + condition + (negate ? " is off)" : " is on)");
    }

    // Finds the animators a component drives, by use.from: "self" for its own object, "children"
    // for the objects below it, or else the pattern of a reference field. Findings go under the
    // driving component's object; the animator's object is named in the text.
    void CheckAnimators(SceneObject& sceneObj, const engine::TypeInfo& type, const engine::AnimatorUse& use,
                        const FieldIndex& fields, const std::string& path) {
        std::vector<engine::Animator*> animators;
        if (use.from == "self") {
            if (auto* a = sceneObj.GetComponent<engine::Animator>()) animators.push_back(a);
        } else if (use.from == "children") {
            animators = sceneObj.GetComponentsInChildren<engine::Animator>(true);
        } else {
            // An unset reference is the required-reference check's business, or optional.
            for (const FieldIndex::Reference* ref : fields.Matching(use.from))
                if (auto* a = dynamic_cast<engine::Animator*>(ref->object)) animators.push_back(a);
        }
        for (engine::Animator* a : animators) {
            const std::string where =
                type.name + " drives the animator on '" + PathOf(a->sceneObject()) + "'";
            const engine::AnimatorController* ctl = a->controller.get();
            if (!ctl) {
                Report(path, where + ", which has no controller");
                continue;
            }
            const std::string named = where + " (controller \"" + ctl->name + "\")";
            for (const std::string& state : use.states)
                CheckState(*ctl, state, named, path);
            for (const std::string& param : use.parameters)
                CheckParameter(*ctl, param, named, path);
        }
    }

    // A state is written "Open" when any layer may hold it, or "Open@1" when it must be on layer
    // 1. Layers count from 0.
    void CheckState(const engine::AnimatorController& ctl, const std::string& state, const std::string& named,
                    const std::string& path) {
        // Without an '@', rfind gives npos and substr(0, npos) is the whole string, so name is
        // right in both forms.
        const auto at = state.rfind('@');
        const std::string name = state.substr(0, at);
        if (at == std::string::npos) {
            const bool found =
                std::any_of(ctl.layers.begin(), ctl.layers.end(),
                            [&](const engine::AnimatorLayer& l) { return l.FindState(name) >= 0; });
            if (!found) Report(path, named + " has no state \"" + name + "\"");
            return;
        }
        // What follows the '@' must begin with a number: std::stoul throws on anything else.
        const std::size_t layer = std::stoul(state.substr(at + 1));
        if (layer >= ctl.layers.size()) {
            Report(path, named + " has no layer " + std::to_string(layer) + " for state \"" + name + "\"");
        } else if (ctl.layers[layer].FindState(name) < 0) {
            Report(path, named + " has no state \"" + name + "\" on layer " + std::to_string(layer));
        }
    }

    void CheckParameter(const engine::AnimatorController& ctl, const std::string& param,
                        const std::string& named, const std::string& path) {
        static const std::map<std::string, engine::AnimatorParameterType, std::less<>> kinds{
            {"float", engine::AnimatorParameterType::Float},
            {"int", engine::AnimatorParameterType::Int},
            {"bool", engine::AnimatorParameterType::Bool},
            {"trigger", engine::AnimatorParameterType::Trigger}};
        // Indexed by the enum's value, so the order has to stay that of AnimatorParameterType.
        static const char* const kindNames[] = {"float", "int", "bool", "trigger"};
        // A parameter is written "name:kind": "Gun:bool" gives the name "Gun" and the kind "bool".
        // The last colon splits it, so a name may itself contain one.
        const auto colon = param.rfind(':');
        const std::string name = param.substr(0, colon);
        const std::string kind = colon == std::string::npos ? "" : param.substr(colon + 1);
        const int i = ctl.FindParameter(name);
        if (i < 0) {
            Report(path, named + " has no parameter \"" + name + "\" (" + kind + ")");
            return;
        }
        auto expected = kinds.find(kind);
        const engine::AnimatorParameterType actual = ctl.parameters[static_cast<std::size_t>(i)].type;
        // A kind that is not in the table, including the empty one of an entry without a colon, is
        // not compared; the parameter then only has to exist.
        if (expected != kinds.end() && expected->second != actual)
            Report(path, named + ": parameter \"" + name + "\" is a " + kindNames[static_cast<int>(actual)] +
                             ", expected a " + kind);
    }

    // Goes by the names of the enum, not by the table, so a sound type the table leaves out is
    // found too. An entry whose clips are all unset gives the same finding as no entry; if a name
    // occurs twice, only its first entry counts.
    void CheckSounds(Vexmo::SoundManager::SoundManager& manager, const std::string& path) {
        const auto& table = manager.soundTable();
        for (std::string_view type : engine::EnumNames<Vexmo::SoundManager::SoundType>::names) {
            auto entry =
                std::find_if(table.begin(), table.end(), [&](const auto& e) { return e.name == type; });
            const bool hasClip =
                entry != table.end() && std::any_of(entry->sounds.begin(), entry->sounds.end(),
                                                    [](const auto& clip) { return bool(clip); });
            if (!hasClip) Report(path, "SoundManager: sound type " + std::string(type) + " has no clip");
        }
    }

    // ------------------------------------------------------------ templates

    void CheckTemplates() {
        auto* templates = world_.findSystem<engine::SceneTemplates>();
        if (!templates) return;
        for (const auto& tree : templates->trees()) {
            const std::string name = "template:" + tree->name();
            SceneObject* copy = nullptr;
            std::vector<std::string> errors;
            {
                // Captures the log just for the spawn: the inner block ends the capture before
                // anything is reported or checked.
                engine::LogCapture log;
                copy = world_.Spawn(*tree);
                for (const auto& line : log.lines())
                    if (line.level == engine::LogLevel::Error) errors.push_back(line.text);
            }
            // Only this one finding is given when nothing was spawned; the errors logged on the
            // way are dropped.
            if (!copy) {
                Report(name, "does not instantiate");
                continue;
            }
            for (const std::string& e : errors)
                Report(name, "instantiating it logs an error: " + e);
            // The copy is checked like a scene object, under the template's name.
            std::vector<SceneObject*> parts;
            // Walks the copy with a stack. Children are pushed last to first, so they come off
            // first to last and the parts are in scene order, each parent before its children.
            std::vector<SceneObject*> stack{copy};
            while (!stack.empty()) {
                SceneObject* g = stack.back();
                stack.pop_back();
                parts.push_back(g);
                for (auto it = g->children().rbegin(); it != g->children().rend(); ++it)
                    stack.push_back(it->get());
            }
            for (SceneObject* g : parts) {
                std::string path = PathOf(*g);
                // Swaps the root's name for the template's: with a copy named "Crate", "Crate/Lid"
                // becomes "template:Crate/Lid". The length is taken from the copy, whose name is
                // the one PathOf put there.
                path.replace(0, copy->name().size(), name);
                CheckObject(*g, path);
            }
            engine::LogCapture quiet;
            // Destroyed before the next template is spawned, so that a lookup by name in the world
            // cannot find a leftover copy.
            world_.DestroyAtOnce(copy);
        }
    }

    // ------------------------------------------------------------ reachability

    static std::vector<Target> TargetsOf(Component& c) {
        std::vector<Target> out;
        const engine::TypeInfo* type = TypeOf(c);
        const LevelRules* rules = type ? LevelRules::Of(type->name) : nullptr;
        if (!rules) return out;
        for (const std::string& field : rules->reachable) {
            // An empty field name stands for the component's own object, which is a target only
            // while active. A named field gives places instead, described like "Waypoints[1] of
            // the Enemy on 'Guard'", with the component's object as owner.
            if (field.empty()) {
                out.push_back({&c.sceneObject(), type->name, false, &c.sceneObject()});
                continue;
            }
            FieldIndex fields(c);
            for (const FieldIndex::Reference* ref : fields.Matching(field))
                if (SceneObject* sceneObj = ObjectOf(ref->object))
                    out.push_back(
                        {sceneObj,
                         ref->path + " of the " + type->name + " on '" + PathOf(c.sceneObject()) + "'", true,
                         &c.sceneObject()});
        }
        return out;
    }

    // The level objects the flow switches on one at a time; none: the scene is one level.
    static std::vector<SceneObject*> LevelObjects(const std::vector<SceneObject*>& objects) {
        // Each level object is kept once, in the order first met, even when several lists name it;
        // a second entry would cost a second pass in CheckReachability.
        std::vector<SceneObject*> levels;
        for (SceneObject* sceneObj : objects)
            for (auto& c : sceneObj->components())
                if (const engine::TypeInfo* type = TypeOf(*c);
                    const LevelRules* rules = type ? LevelRules::Of(type->name) : nullptr)
                    for (const std::string& list : rules->levelLists)
                        for (SceneObject* level : Referenced(*c, list))
                            if (std::find(levels.begin(), levels.end(), level) == levels.end())
                                levels.push_back(level);
        return levels;
    }

    static bool Inside(const SceneObject& sceneObj, const SceneObject& root) {
        for (const SceneObject* g = &sceneObj; g; g = g->parent())
            if (g == &root) return true;
        return false;
    }

    // Ground distance from p to the target: to its position or the nearest point of a collider box.
    static float GroundDistance(const Vector3& p, const SceneObject& target, float& height) {
        auto flat = [](const Vector3& a, const Vector3& b) { return std::hypot(a.x - b.x, a.z - b.z); };
        const Vector3 at = target.transform().position();
        // Starts with the object's position, and a collider replaces it only when it is nearer.
        // Height is changed along with best, so the two describe the same point.
        float best = flat(p, at);
        height = std::fabs(p.y - at.y);
        for (engine::Collider* c : target.GetComponents<engine::Collider>()) {
            const engine::Transform& t = target.transform();
            // The box is aligned to the object's own axes, so the point is clamped in local space
            // and brought back. With a box 2 wide around an unturned object at x = 0 and p at x =
            // 3, the clamped x is 1 and the distance falls from 3 to 2.
            const Vector3 local = t.InverseTransformPoint(p);
            const Vector3 h = c->boundsSize() * 0.5f;
            const Vector3 clamped{std::clamp(local.x, c->center.x - h.x, c->center.x + h.x),
                                  std::clamp(local.y, c->center.y - h.y, c->center.y + h.y),
                                  std::clamp(local.z, c->center.z - h.z, c->center.z + h.z)};
            const Vector3 nearest = t.TransformPoint(clamped);
            const float d = flat(p, nearest);
            if (d < best) {
                best = d;
                height = std::fabs(p.y - nearest.y);
            }
        }
        return best;
    }

    // Where the walk starts while level is in play: the level's own player when it has one,
    // else the player outside every level object (the scene's).
    const SceneObject* StartOf(const std::vector<SceneObject*>& players, const SceneObject* level) const {
        if (level)
            for (const SceneObject* p : players)
                if (LevelOf(*p) == level) return p;
        for (const SceneObject* p : players)
            if (!LevelOf(*p)) return p;
        return nullptr;
    }

    void CheckReachability(const std::vector<SceneObject*>& objects) {
        std::vector<Target> targets;
        std::vector<SceneObject*> players;    // every object with a PlayerController, in scene order
        std::vector<engine::Collider*> doors; // open in play: not walls for this check
        for (SceneObject* sceneObj : objects)
            for (auto& c : sceneObj->components()) {
                for (Target& t : TargetsOf(*c))
                    targets.push_back(std::move(t));
                if (dynamic_cast<PlayerController*>(c.get()) &&
                    std::find(players.begin(), players.end(), sceneObj) == players.end())
                    players.push_back(sceneObj);
                const engine::TypeInfo* type = TypeOf(*c);
                const LevelRules* rules = type ? LevelRules::Of(type->name) : nullptr;
                // The conditional yields a vector of its own, a copy or an empty one, and the
                // range-for keeps it alive for the loop.
                for (const std::string& field : rules ? rules->opensInPlay : std::vector<std::string>{})
                    for (SceneObject* door : Referenced(*c, field))
                        for (engine::Collider* col : door->GetComponentsInChildren<engine::Collider>(true))
                            if (col->enabled() && std::find(doors.begin(), doors.end(), col) == doors.end())
                                doors.push_back(col);
            }
        // Both early returns come before any level or door is touched, so they have nothing to put
        // back.
        if (targets.empty()) return;
        if (players.empty()) {
            Report("", "no player (PlayerController) to check the level targets' reachability from");
            return;
        }

        engine::LogCapture quiet; // waking level objects may talk
        const std::vector<SceneObject*>& levels = levels_;
        std::vector<bool> wasActive;
        wasActive.reserve(levels.size());
        for (SceneObject* l : levels)
            wasActive.push_back(l->activeFlag());
        // Must come before mesh.Build below, or a shut door would be built in as a wall.
        for (engine::Collider* d : doors)
            d->SetEnabled(false);
        auto& mesh = world_.system<engine::NavMesh>();
        // Every level's colliders are in the mesh whichever level is active: one build serves
        // every pass.
        bool built = false, buildTried = false;
        // A scene without level objects still gets one pass, with level null; every target then
        // belongs to it.
        const std::size_t passes = std::max<std::size_t>(levels.size(), 1);
        for (std::size_t i = 0; i < passes; ++i) {
            SceneObject* level = levels.empty() ? nullptr : levels[i];
            // The other levels go off before this one comes on, so what runs when it wakes does
            // not meet another level's objects still active.
            for (SceneObject* l : levels)
                if (l != level) l->SetActive(false);
            if (level) level->SetActive(true);
            std::vector<const Target*> mine;
            for (const Target& t : targets) {
                // Goes by the owner, not the object: a waypoint may lie outside the level while
                // the guard that walks to it is inside, and it is checked in the guard's level.
                const bool inLevel = level && Inside(*t.owner, *level);
                const bool inAnyLevel = LevelOf(*t.owner) != nullptr;
                if (inLevel || !inAnyLevel) mine.push_back(&t);
            }
            if (mine.empty()) continue;
            // CheckBakedMesh may have left a mesh built with the doors shut, so being built
            // already is not enough and Build is called again. The flag keeps it to one try, and
            // so a failure to one finding.
            if (!buildTried) {
                buildTried = true;
                built = mesh.Build();
                if (!built) Report("", "the navmesh does not build: " + mesh.buildProblem());
            }
            // Goes on instead of returning, here and below, because the doors and levels still
            // have to be restored after the loop.
            if (!built) continue;
            const SceneObject* player = StartOf(players, level);
            if (!player) {
                Report(level ? PathOf(*level) : "",
                       "no player (PlayerController) in the level or outside the level objects "
                       "to check its targets' reachability from");
                continue;
            }
            const Vector3 start = player->transform().position();
            for (const Target* t : mine) {
                if (!t->place && !t->object->activeInScene()) continue; // not in play from the start
                Vector3 end;
                const std::string path = PathOf(*t->object);
                // Outside every level object, a target must be reachable in each level.
                const std::string with =
                    level && !Inside(*t->owner, *level) ? " with '" + PathOf(*level) + "' in play" : "";
                // True does not mean the target was reached: the walk may stop short, and end is
                // where it stops. That is why the distance is measured below.
                if (!mesh.FindPath(start, t->object->transform().position(), end)) {
                    Report(path, t->what + " is not reachable on the navmesh from the player's start" + with +
                                     " (no navmesh near it or near the start)");
                    continue;
                }
                float height = 0;
                const float d = GroundDistance(end, *t->object, height);
                // Both limits must be kept. A target on a ledge straight above the end of the walk
                // has a ground distance near 0 and fails by its height.
                if (d > kReachDistance || height > kReachHeight)
                    Report(path, t->what + " is not reachable on the navmesh from the player's start" + with +
                                     " (the nearest walk ends " + Metres(d) + " away)");
            }
        }
        // Puts the scene back as it was loaded, for the template check that follows. The flags in
        // wasActive go by the same index as levels.
        for (engine::Collider* d : doors)
            d->SetEnabled(true);
        for (std::size_t i = 0; i < levels.size(); ++i)
            levels[i]->SetActive(wasActive[i]);
    }

    engine::World& world_;
    std::string scene_;
    std::string assetRoot_;                         // where the scene's files are named from
    std::map<std::string, std::string> models_;     // model file -> why it does not load, or ""
    std::set<std::string, std::less<>> sceneTypes_; // the component types the scene holds
    std::vector<SceneObject*> objects_;             // every object of the scene, hidden ones too
    std::vector<SceneObject*> levels_;              // the level objects the flow switches on one at a time
    std::vector<Finding>& out_;
};

// The scene's baked mesh as the game would take it: built the way the first agent asks for it,
// before any check moves a door. A missing file is no finding (the game builds its own mesh);
// a damaged or stale one is, since loading it logs a line and builds the mesh all the same.
void CheckBakedMesh(engine::World& world, const std::string& scene, std::vector<Finding>& out) {
    auto& mesh = world.system<engine::NavMesh>();
    // Loading the scene may have built the mesh already; then its result is used as it is.
    if (!mesh.built()) {
        engine::LogCapture quiet; // what the build says is the finding below
        mesh.Build();
    }
    const std::string bakedPath = engine::NavMesh::BakedPath(world.activeScene().path());
    std::error_code ec;
    // Nothing to say when the baked file was used or does not exist. A build that failed is left
    // to CheckReachability. The overload with an error code keeps exists from throwing, and a
    // failed query counts as no file.
    if (!mesh.built() || mesh.usedBaked() || !std::filesystem::exists(bakedPath, ec)) return;
    const std::string& damage = mesh.bakedDamage();
    out.push_back({scene, "",
                   "the baked navmesh " + bakedPath +
                       (damage.empty() ? " was baked from other geometry or settings"
                                       : " is damaged (" + damage + ")") +
                       "; `decoy bake` writes it anew"});
}

void TearDown(engine::World& world) {
    // The roots are listed first and destroyed afterwards, so the world's objects do not change
    // while ForEachObject walks them.
    std::vector<engine::Ref<SceneObject>> roots;
    world.ForEachObject(true, [&](SceneObject& sceneObj) {
        if (!sceneObj.parent()) roots.emplace_back(&sceneObj);
        return true;
    });
    for (auto& r : roots)
        world.DestroyAtOnce(r.get());
}

} // namespace

// Returns nullopt, with error filled, only when the build list itself cannot be loaded. A scene
// that does not load is a finding and the rest are still checked; an empty vector means nothing
// was found.
std::optional<std::vector<Finding>> CheckBuildList(const std::string& buildListPath, std::string& error) {
    auto build = engine::BuildList::Load(buildListPath, error);
    if (!build) return std::nullopt;
    std::vector<Finding> findings;
    engine::World world;
    build->Install(world);
    for (std::size_t i = 0; i < build->scenes.size(); ++i) {
        const std::string& scene = build->scenes[i];
        bool loaded = false;
        std::string why;
        {
            engine::LogCapture log;
            loaded = world.LoadSceneNow(static_cast<int>(i));
            // Each error line overwrites the one before, so the finding carries the last one
            // logged.
            for (const auto& line : log.lines())
                if (line.level == engine::LogLevel::Error) why = line.text;
        }
        if (!loaded) {
            findings.push_back({scene, "", "does not load: " + why});
            continue;
        }
        CheckBakedMesh(world, scene, findings);
        SceneCheck(world, scene, build->root, findings).Run();
    }
    // Declared after world, so it is gone before world's destructor runs. The objects are
    // therefore destroyed here by hand, while the capture still holds back what they log.
    engine::LogCapture quiet;
    TearDown(world);
    return findings;
}

// Returns 0 for no findings, 1 for some, and 2 when the arguments are wrong or the build list does
// not load, so a caller can tell a bad scene from a check that never ran.
int RunCheck(const std::vector<std::string>& args, const std::string& defaultBuildList) {
    std::string buildList = defaultBuildList;
    for (std::size_t i = 0; i < args.size(); ++i) {
        // The option needs a value after it: as the last argument it falls to the usage message.
        // Given twice, the later file is used.
        if (args[i] == "--build-list" && i + 1 < args.size()) {
            buildList = args[++i];
        } else {
            std::cerr << "decoy check: unexpected '" << args[i]
                      << "'\nusage: decoy check [--build-list FILE]\n";
            return 2;
        }
    }
    std::string error;
    auto findings = CheckBuildList(buildList, error);
    if (!findings) {
        std::cerr << "decoy check: " << error << '\n';
        return 2;
    }
    // Findings go to standard output and the count to standard error, so the output holds one line
    // for each finding and is empty when there are none.
    for (const Finding& f : *findings)
        std::cout << f.Line() << '\n';
    std::cerr << "decoy check: " << findings->size() << (findings->size() == 1 ? " finding" : " findings")
              << " in " << buildList << '\n';
    return findings->empty() ? 0 : 1;
}

} // namespace tools

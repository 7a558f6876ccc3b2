// The content check: each level scene is loaded through the engine and the loader as in
// play, and each script the dispatch lists is run step after step, with no waiting, while
// a watcher notes the triggers and sounds it asks for.
#include "app/content_check.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <ostream>

#include "catalogue/object_controller.h"
#include "engine/data/scene_library.h"
#include "platform/animator.h"
#include "platform/camera.h"
#include "platform/engine.h"
#include "platform/schema.h"
#include "screens/objects_panel_stations.h"
#include "screens/ui_canvas_controller.h"
#include "scripts/option_script.h"
#include "station/hurdle_controller.h"
#include "station/option_object_manager.h"
#include "station/player_controller.h"
#include "station/the_game_controller.h"

namespace fh::app {

namespace {

using game::HurdleController;
using game::LevelsStations;
using game::ObjectController;
using game::ObjectsID;
using game::OptionScript;
using game::TheGameDB;
using Clips = game::Clips;

constexpr int kStationsPerLevel = 5;
const char* const kSceneryTag = "Scenery";
/// What the objects are dropped on at a hurdle.
const char* const kDropZoneTag = "IntractObject";
/// A mark on the ground (a shadow, a filled hole) is no taller than this, and lies no
/// higher than this above the farmer's feet: he walks over it.
constexpr float kGroundMark = 100;

/// What one script asked for, each name or index once, in the order first asked.
class Recorder : public game::ScriptWatcher {
public:
    std::vector<std::string> hurdleTriggers, playerTriggers;
    std::vector<int> sounds;

    void hurdleTrigger(const std::string& name) override { once(hurdleTriggers, name); }
    void playerTrigger(const std::string& name) override { once(playerTriggers, name); }
    void sound(int index) override { once(sounds, index); }

private:
    template <class T>
    static void once(std::vector<T>& list, const T& v) {
        if (std::find(list.begin(), list.end(), v) == list.end()) list.push_back(v);
    }
};

/// Reads a hurdle's sound effects through its description, as the loader filled them.
class SoundEffectsReader : public IgnoringSchema {
public:
    Clips clips;
    void field(const char* name, std::vector<const Clip*>& v) override {
        if (std::string_view(name) == "soundEffects") clips = v;
    }
    using Schema::field;
};

bool blank(const std::string& s) {
    return std::all_of(s.begin(), s.end(),
                       [](unsigned char c) { return c == ' ' || c == '\t' || c == '\n'; });
}

/// A graphic the player would see: switched on, not see-through, and with something to draw.
bool shows(const Graphic& g, bool switchedOn = true) {
    if ((switchedOn && !g.enabled) || g.alpha <= 0 || g.color.a == 0) return false;
    switch (g.kind) {
        case Graphic::Kind::Text:
            return !blank(g.text);
        case Graphic::Kind::Emoji:
            return !blank(g.picture);
        case Graphic::Kind::Polygon:
            return g.points.size() >= 3;
        default:
            return true;
    }
}

/// The first shown graphic on `o` (when `self`) or below it that is a text label (`text`)
/// or a picture (an emoji, or shapes drawn as one); inactive objects hide theirs.
const Graphic* shownGraphic(const SceneObject& o, bool text, bool self = true) {
    if (self && o.graphic && shows(*o.graphic) && (o.graphic->kind == Graphic::Kind::Text) == text)
        return o.graphic.get();
    for (const auto& c : o.children())
        if (c->activeSelf())
            if (const Graphic* g = shownGraphic(*c, text)) return g;
    return nullptr;
}

std::string nameOf(const SceneObject& button) {
    const Graphic* g = shownGraphic(button, true);
    return g ? g->text : "";
}

/// An option shows its object's picture on the button (the button's own graphic is its
/// plate) or, failing that, as the template the player drags.
bool hasPicture(const SceneObject& button, const SceneObject* tmpl) {
    if (shownGraphic(button, false, false)) return true;
    if (!tmpl) return false;
    // A template's own graphic may be authored off: the copy switches it on as it follows.
    const Graphic* g = tmpl->graphic.get();
    return (g && g->kind != Graphic::Kind::Text && shows(*g, false)) || shownGraphic(*tmpl, false, false);
}

/// A picture written out part by part: each drawn part's kind, glyph, colours, place, size
/// and turn, with places and sizes as shares of the picture's own rectangle. The option's
/// 110-unit icon and the 150-unit copy the player drags thus read the same when they are one
/// picture, and two pictures that look alike read alike. Text (the button's name) is left out.
void describePart(const SceneObject& o, Vec2 pos, Vec2 scale, float unit, std::string& out) {
    if (!o.activeSelf()) return;
    if (const Graphic* g = o.graphic.get(); g && g->kind != Graphic::Kind::Text && g->enabled && g->alpha > 0) {
        const bool filled = g->kind == Graphic::Kind::Emoji ? !blank(g->picture) : g->color.a > 0;
        const bool outlined = g->outline > 0 && g->color2.a > 0;
        if (filled || outlined) {
            char buf[160];
            auto hex = [](Color c) { return (c.r << 24 | c.g << 16 | c.b << 8 | c.a) & 0xFFFFFFFFu; };
            std::snprintf(buf, sizeof buf, "%d %s %08X %08X %.2f %.2f %.2f %.2f %.0f %.2f", static_cast<int>(g->kind),
                          g->kind == Graphic::Kind::Emoji ? g->picture.c_str() : "", filled ? hex(g->color) : 0u,
                          outlined ? hex(g->color2) : 0u, pos.x / unit, pos.y / unit, o.size.x * scale.x / unit,
                          o.size.y * scale.y / unit, o.rotation, outlined ? g->outline * scale.x / unit : 0.0f);
            out += buf;
            for (Vec2 p : g->points) {
                std::snprintf(buf, sizeof buf, " %.2f,%.2f", p.x * scale.x / unit, p.y * scale.y / unit);
                out += buf;
            }
            out += ";";
        }
    }
    for (const auto& c : o.children()) {
        const Vec2 local{c->localPosition.x, c->localPosition.y};
        describePart(*c, {pos.x + scale.x * local.x, pos.y + scale.y * local.y},
                     {scale.x * c->localScale.x, scale.y * c->localScale.y}, unit, out);
    }
}

std::string describePicture(const SceneObject& root) {
    const float unit = root.size.x * root.localScale.x;
    std::string out;
    describePart(root, {0, 0}, root.localScale, unit > 0 ? unit : 1, out);
    return out;
}

/// The picture an option button shows: its first part that draws something besides text
/// (its own graphic is the plate behind it).
std::string buttonPicture(const SceneObject& button) {
    for (const auto& c : button.children())
        if (c->activeSelf())
            if (std::string d = describePicture(*c); !d.empty()) return d;
    return "";
}

/// Every object's picture across the levels, by the name it goes by, and back.
struct PictureBook {
    std::map<std::string, std::pair<std::string, std::string>> byName;     ///< name -> picture, where
    std::map<std::string, std::pair<std::string, std::string>> byPicture;  ///< picture -> name, where
};

/// The animator's file as the content folder names it ("animators/Hurdle_L2_S1.json").
std::string animatorName(const AnimatorController& c) {
    const std::filesystem::path file(c.file);
    return (file.parent_path().filename() / file.filename()).string();
}

/// What of a hurdle stands in the farmer's way: its descendants with a graphic, less what
/// is tagged "Scenery" (with all below it): a lamp post or a bush beside the path stays.
void collectPieces(SceneObject& o, std::vector<SceneObject*>& out) {
    for (const auto& c : o.children()) {
        if (c->tag == kSceneryTag) continue;
        if (c->graphic) out.push_back(c.get());
        collectPieces(*c, out);
    }
}

/// The piece as the player sees it: shown, of some size and not faded out.
bool seen(const Engine& engine, const SceneObject& piece) {
    if (!engine.isVisible(piece)) return false;
    const Rect drawn = engine.drawnRect(piece);
    if (drawn.size.x < 1 || drawn.size.y < 1) return false;
    float alpha = piece.graphic ? piece.graphic->alpha : 1;
    for (const SceneObject* a = &piece; a; a = a->parent()) alpha *= a->animated.alpha;
    return alpha > 0.05f;
}

/// The object that solves a station, or -1 when none does.
int solvingObject(LevelsStations station) {
    for (int id = 0; id < TheGameDB::kObjectCount; ++id)
        if (game::optionScriptFor(station, static_cast<ObjectsID>(id)).solves) return id;
    return -1;
}

/// `extent` (an object's size, or its zone's) as the scene places it, with the scales of the
/// object and all above it as authored: what the pointer has to find it in.
Vec2 placedExtent(const SceneObject& o, Vec2 extent) {
    for (const SceneObject* a = &o; a; a = a->parent()) {
        extent.x *= a->localScale.x;
        extent.y *= a->localScale.y;
    }
    return {std::fabs(extent.x), std::fabs(extent.y)};
}

std::string describeExtent(Vec2 e) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%g x %g", e.x, e.y);
    return buf;
}

/// Less than a unit either way: nothing a finger or a drag could ever land in.
bool noArea(Vec2 e) { return !(e.x >= 1 && e.y >= 1); }

/// The zones below `o` that objects are dropped on.
void collectDropZones(SceneObject& o, std::vector<SceneObject*>& out) {
    if (o.zone && o.tag == kDropZoneTag) out.push_back(&o);
    for (const auto& c : o.children()) collectDropZones(*c, out);
}

void collectOptions(SceneObject& o, std::vector<game::Option_ObjectManager*>& out) {
    if (auto* m = o.find<game::Option_ObjectManager>()) out.push_back(m);
    for (const auto& c : o.children()) collectOptions(*c, out);
}

class LevelCheck {
public:
    LevelCheck(Engine& engine, std::string scene, std::vector<std::string>& faults,
               std::array<int, TheGameDB::kStationCount>& seen, PictureBook& pictures)
        : engine_(engine), scene_(std::move(scene)), faults_(faults), seen_(seen), pictures_(pictures) {}

    void run(const game::TheGameController& game) {
        if (game.allHurdles.size() != kStationsPerLevel)
            fault(scene_ + ": has " + std::to_string(game.allHurdles.size()) + " hurdles, not " +
                  std::to_string(kStationsPerLevel));
        SceneObject* groups = nullptr;
        engine_.each<game::ObjectsPanelStations>([&](game::ObjectsPanelStations& s) {
            if (!groups) groups = &s.object();
        });
        if (!groups) fault(scene_ + ": the objects panel has no station groups");
        auto* player = game::PlayerController::instance;
        farmerAnim_ = player ? player->object().animator.get() : nullptr;
        // The farmer's own moments, which no script names: walking on, stopping, the dark.
        if (farmerAnim_)
            for (const char* t : {"Walk", "Idle", "Dark"})
                if (!farmerAnim_->controller().definesTrigger(t))
                    fault(scene_ + ": the character's " + animatorName(farmerAnim_->controller()) +
                          " does not define \"" + t + "\"");

        for (int k = 0; k < kStationsPerLevel; ++k) {
            prefix_ = scene_ + " station " + std::to_string(k + 1) + ": ";
            checkObjective(k);
            SceneObject* hurdle = k < static_cast<int>(game.allHurdles.size()) ? game.allHurdles[k] : nullptr;
            HurdleController* controller = hurdle ? hurdle->find<HurdleController>() : nullptr;
            if (!controller) {
                fault(prefix_ + "has no hurdle");
                continue;
            }
            const int v = static_cast<int>(controller->levelStations);
            if (v < 0 || v >= TheGameDB::kStationCount) {
                fault(prefix_ + "the hurdle names station " + std::to_string(v) + ", which does not exist");
                continue;
            }
            ++seen_[v];
            const int expected = game.completedLevel * kStationsPerLevel + k;
            if (expected >= 0 && expected < TheGameDB::kStationCount && expected != v)
                fault(prefix_ + "the hurdle is set for station " +
                      TheGameDB::stationName(controller->levelStations) + ", not " +
                      TheGameDB::stationName(static_cast<LevelsStations>(expected)));
            checkStation(*controller, groups ? groups->child(k) : nullptr);
        }
    }

private:
    void fault(std::string line) { faults_.push_back(std::move(line)); }

    void checkObjective(int k) {
        auto* hud = game::UICanvasController::instance;
        SceneObject* objective = hud && hud->stationObjective ? hud->stationObjective->child(k) : nullptr;
        if (!objective)
            fault(prefix_ + "has no objective");
        else if (!objective->graphic || objective->graphic->kind != Graphic::Kind::Text ||
                 blank(objective->graphic->text))
            fault(prefix_ + "the objective text is empty");
    }

    void checkStation(HurdleController& hurdle, SceneObject* group) {
        const LevelsStations station = hurdle.levelStations;
        std::map<int, std::string> names;  // object value -> the name of the option offering it
        checkOptions(station, group, names);
        checkDropZone(hurdle.object());

        SoundEffectsReader reader;
        hurdle.describe(reader);
        Animator* anim = hurdle.object().animator.get();
        // Continue after a failed attempt puts the hurdle back with "IDLE".
        if (anim && !anim->controller().definesTrigger("IDLE"))
            fault(prefix_ + "the hurdle's " + animatorName(anim->controller()) +
                  " does not define \"IDLE\", which puts it back after a failed attempt");
        for (int id = 0; id < TheGameDB::kObjectCount; ++id) {
            const OptionScript script = game::optionScriptFor(station, static_cast<ObjectsID>(id));
            if (!script.listed()) continue;
            const auto named = names.find(id);
            const std::string who = named != names.end() && !named->second.empty()
                                        ? named->second + " (object " + std::to_string(id) + ")"
                                        : "object " + std::to_string(id);
            if (script.solves && named == names.end())
                fault(prefix_ + "no option offers " + who + ", the one that solves the station");
            checkScript(script, hurdle, anim, reader.clips, who);
        }
    }

    void checkOptions(LevelsStations station, SceneObject* group, std::map<int, std::string>& names) {
        std::vector<game::Option_ObjectManager*> options;
        if (group) collectOptions(*group, options);
        if (options.empty()) {
            fault(prefix_ + "has no option buttons");
            return;
        }
        int number = 0;
        for (game::Option_ObjectManager* option : options) {
            const std::string name = nameOf(option->object());
            std::string at = prefix_ + "option " + std::to_string(++number);
            if (name.empty())
                fault(at + ": has no name label");
            else
                at += " (" + name + ")";
            at += ": ";
            if (const Vec2 e = placedExtent(option->object(), option->object().size); noArea(e))
                fault(at + "has no area to press (" + describeExtent(e) + ")");
            SceneObject* tmpl = option->optionObject;
            if (!hasPicture(option->object(), tmpl)) fault(at + "has no picture");
            if (!tmpl) {
                fault(at + "has no object template");
                continue;
            }
            checkPicture(option->object(), *tmpl, name, at);
            auto* object = tmpl->find<ObjectController>();
            if (!object) {
                fault(at + "template " + tmpl->name() + " carries no object value");
                continue;
            }
            const int id = static_cast<int>(object->objectID);
            if (!game::optionScriptFor(station, object->objectID).listed())
                fault(at + "template carries object " + std::to_string(id) +
                      ", which the station does not list");
            else
                names.emplace(id, name);
        }
    }

    /// The hurdle takes the dragged object on a zone that has an area.
    void checkDropZone(SceneObject& hurdle) {
        std::vector<SceneObject*> zones;
        collectDropZones(hurdle, zones);
        if (zones.empty()) fault(prefix_ + "the hurdle has no drop zone (a zone tagged " + kDropZoneTag + ")");
        for (SceneObject* z : zones)
            if (const Vec2 e = placedExtent(*z, z->zone->size); noArea(e))
                fault(prefix_ + "the hurdle's drop zone " + z->name() + " has no area (" + describeExtent(e) + ")");
    }

    /// One object, one picture: the button shows what the player drags, an object looks the
    /// same wherever it is offered, and no two objects look alike.
    void checkPicture(const SceneObject& button, const SceneObject& tmpl, const std::string& name,
                      const std::string& at) {
        const std::string shown = buttonPicture(button), dragged = describePicture(tmpl);
        if (!shown.empty() && !dragged.empty() && shown != dragged)
            fault(at + "the button's picture is not the one the player drags (" + tmpl.name() + ")");
        const std::string& picture = shown.empty() ? dragged : shown;
        if (picture.empty() || name.empty()) return;
        const std::string where = prefix_.substr(0, prefix_.size() - 2);
        if (auto [it, added] = pictures_.byName.try_emplace(name, picture, where); !added && it->second.first != picture)
            fault(at + "looks different from the " + name + " of " + it->second.second);
        if (auto [it, added] = pictures_.byPicture.try_emplace(picture, name, where);
            !added && it->second.first != name)
            fault(at + "has the same picture as " + it->second.first + " (" + it->second.second + ")");
    }

    void checkScript(const OptionScript& script, HurdleController& hurdle, Animator* anim, const Clips& clips,
                     const std::string& who) {
        Recorder heard;
        {
            game::WatchScripts watch(heard);
            Routine routine = script.solves ? script.solves(anim, clips, &hurdle) : script.fails(anim, clips);
            while (routine.advance()) {
            }
        }
        const std::string at = prefix_ + who + " ";
        for (const std::string& t : heard.hurdleTriggers) {
            if (!anim)
                fault(at + "sets hurdle trigger \"" + t + "\", but the hurdle has no animator");
            else if (!anim->controller().definesTrigger(t))
                fault(at + "sets hurdle trigger \"" + t + "\", which " + animatorName(anim->controller()) +
                      " does not define");
        }
        for (const std::string& t : heard.playerTriggers) {
            if (!farmerAnim_)
                fault(at + "sets character trigger \"" + t + "\", but the character has no animator");
            else if (!farmerAnim_->controller().definesTrigger(t))
                fault(at + "sets character trigger \"" + t + "\", which " +
                      animatorName(farmerAnim_->controller()) + " does not define");
        }
        for (int i : heard.sounds) {
            if (i < 0 || i >= static_cast<int>(clips.size()))
                fault(at + "plays sound " + std::to_string(i) + ", but the hurdle has " +
                      std::to_string(clips.size()) + " sound effects");
            else if (!clips[i])
                fault(at + "plays sound " + std::to_string(i) + ", which has no clip");
        }
    }

    Engine& engine_;
    std::string scene_;
    std::vector<std::string>& faults_;
    std::array<int, TheGameDB::kStationCount>& seen_;
    PictureBook& pictures_;
    std::string prefix_;
    Animator* farmerAnim_ = nullptr;
};


}  // namespace

std::vector<std::string> checkClearedObstacle(Engine& engine, const std::string& scene, int k) {
    std::vector<std::string> faults;
    const std::string at = scene + " station " + std::to_string(k + 1) + ": ";
    engine.loadScene(scene);
    auto* game = game::TheGameController::instance;
    auto* player = game::PlayerController::instance;
    if (!game || !player || k < 0 || k >= static_cast<int>(game->allHurdles.size()) || !game->allHurdles[k])
        return faults;
    // Straight to station k, as the resume prompt's "continue" goes there.
    if (game->continueLeft_Panel) game->continueLeft_Panel->setActive(false);
    for (SceneObject* h : game->allHurdles)
        if (h) h->setActive(false);
    engine.setTimeScale(1);
    game::TheGameController::isWalking = true;
    game->setCompletedStation(k);
    game->UpdateHurdles();
    SceneObject& hurdleObject = *game->allHurdles[k];
    auto* hurdle = hurdleObject.find<HurdleController>();
    const int solver = hurdle ? solvingObject(hurdle->levelStations) : -1;
    if (solver < 0) return faults;

    constexpr float kFrame = 1.0f / 30;
    constexpr int kLongest = 120 * 30;  // frames; a walk, or a reaction and the walk after it
    for (int frames = 0; !player->stopped() && frames < kLongest; ++frames) engine.frame(kFrame);
    if (!player->stopped()) {
        faults.push_back(at + "the farmer never reaches the hurdle");
        return faults;
    }
    hurdle->LevelX_StationY_ObjectZ(static_cast<ObjectsID>(solver));

    std::vector<SceneObject*> pieces;
    collectPieces(hurdleObject, pieces);
    const std::string hurdlePath = hurdleObject.path();
    const Rect view{{0, 0}, {Camera::kDesignWidth, Camera::kDesignHeight}};
    bool walking = false, reached = false, onPath = false, inView = false;
    // Until the hurdle is removed, or for a while once a level clear has frozen the scene.
    for (int frames = 0, frozen = 0; frames < kLongest && frozen < 30; ++frames) {
        engine.frame(kFrame);
        if (!engine.find(hurdlePath)) break;
        if (engine.timeScale() == 0) ++frozen;
        walking = walking || !player->stopped();
        if (!walking) continue;
        const Rect farmer = engine.drawnRect(player->object());
        const float feet = farmer.centre.y - farmer.size.y / 2;
        if (hurdleObject.worldPosition().x <= player->object().worldPosition().x) reached = true;
        for (SceneObject* piece : pieces) {
            if (!seen(engine, *piece)) continue;
            const Rect drawn = engine.drawnRect(*piece);
            if (drawn.size.y <= kGroundMark && drawn.centre.y - drawn.size.y / 2 <= feet + kGroundMark) continue;
            if (!onPath && drawn.overlaps(farmer)) {
                onPath = true;
                faults.push_back(at + "the cleared obstacle's " + piece->name() +
                                 " is still drawn where the farmer walks after the solving object");
            }
            if (reached && !inView && drawn.overlaps(view)) {
                inView = true;
                faults.push_back(at + "the cleared obstacle's " + piece->name() +
                                 " is still drawn in view after the farmer has passed its spot");
            }
        }
    }
    return faults;
}

std::vector<std::string> checkContent(Engine& engine) {
    engine.prefs().setReadOnly(true);
    std::vector<std::string> faults;
    std::array<int, TheGameDB::kStationCount> seen{};
    PictureBook pictures;
    for (const std::string& scene : engine.scenes().buildOrder()) {
        engine.loadScene(scene);
        // Only the level scenes have a game controller; the menus have nothing to check.
        if (auto* game = game::TheGameController::instance)
            LevelCheck(engine, scene, faults, seen, pictures).run(*game);
    }
    // The walks last: each loads its level afresh.
    for (const std::string& scene : engine.scenes().buildOrder()) {
        engine.loadScene(scene);
        if (!game::TheGameController::instance) continue;
        for (int k = 0; k < kStationsPerLevel; ++k)
            for (std::string& f : checkClearedObstacle(engine, scene, k)) faults.push_back(std::move(f));
    }
    for (int v = 0; v < TheGameDB::kStationCount; ++v)
        if (seen[v] == 0)
            faults.push_back(std::string(TheGameDB::stationName(static_cast<LevelsStations>(v))) +
                             ": no level scene has its hurdle");
    return faults;
}

int runContentCheck(Engine& engine, std::ostream& out) {
    const std::vector<std::string> faults = checkContent(engine);
    for (const std::string& f : faults) out << f << "\n";
    out.flush();
    return faults.empty() ? 0 : 2;
}

}  // namespace fh::app

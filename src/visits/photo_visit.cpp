/*
 * Builds a timed list in three stretches. The first takes the dinner's photo through the diary's
 * own buttons and checks that it survives a trip through JSON; the second stages a photo of each
 * setting directly, without the diary; the third follows Lin's conversation into the diary and the
 * photo stage. Steps that depend on the interface also carry a condition and a label saying what
 * they wait for. The voyage's story record is the shared state, and it is edited before the panel
 * that reads it is opened. With a folder given, images are written there as PNG files.
 */
#include "visits/photo_visit.h"

#include <cstdio>
#include <memory>

#include "engine/core/json_util.h"
#include "engine/core/log.h"
#include "engine/input/keys.h"
#include "engine/physics/physics_nodes.h"
#include "engine/render/image.h"
#include "engine/ui/all.h"
#include "quests/conversation_router.h"
#include "quests/quest_panel.h"
#include "story/island_story.h"
#include "story/resident_stories.h"
#include "story/story_book.h"
#include "voyage/voyage_world.h"
#include "volume_two/diary_photo_stage.h"
#include "volume_two/diary_photo_ui.h"
#include "volume_two/diary_photos.h"

namespace game {

namespace {

using json = nlohmann::json;

// Whether the photo is stored is read from the story record, not from the interface, so the line
// shows when the two disagree. A value of -1 for busy or kept means there is no photo component.
// The outer key is tested before it is indexed because the record is const here, and indexing a
// const JSON object by a missing key is undefined.
void say(VoyageWorld* w, const char* what) {
    DiaryPhotoUi* ui = w->component<DiaryPhotoUi>();
    const json& s = w->voyage.story;
    const bool stored = s.contains("diary_photos") && s["diary_photos"].contains("main_7");
    std::printf("photo %s: overlay %s  stage %s  busy %d  kept %d  card %s  invitation %s  stored %s  event \"%s\"\n",
                what, ui && ui->overlay ? "open" : "none", ui && ui->view ? ui->view->scene.c_str() : "-",
                ui ? int(ui->busy) : -1, ui ? ui->kept_count : -1,
                ui && ui->card.button && ui->card.button->is_visible() ? ui->card.caption->text().c_str() : "hidden",
                ui && ui->invitation && ui->invitation->is_visible() ? "shown" : "hidden", stored ? "main_7" : "none",
                w->hud.event_label && w->hud.event_label->is_visible() ? w->hud.event_label->text().c_str() : "");
    std::fflush(stdout);
}

// Where a conversation's photo has led: the book's section and person, and the overlay.
void say_link(VoyageWorld* w, const char* what) {
    // Section -1 and person "-" mean the diary is closed, so a stale selection in a hidden book is
    // not mistaken for an open page. The pending key is likewise shown only while the overlay is
    // up.
    DiaryPhotoUi* ui = w->component<DiaryPhotoUi>();
    IslandStory* story = w->component<IslandStory>();
    auto* talk = w->component<ConversationRouter>();
    const bool shown = story && story->book_visible();
    std::printf("photo link %s: conversation %s  diary %s  section %d  person %s  overlay %s  key %s  stage %s\n", what,
                talk && talk->panel_open() ? "open" : "closed", shown ? "open" : "closed",
                shown ? story->panel->section : -1, shown ? story->panel->side_pages.selected.c_str() : "-",
                ui && ui->overlay ? "open" : "none", ui && ui->overlay ? ui->pending_key.c_str() : "-",
                ui && ui->view ? ui->view->scene.c_str() : "-");
    std::fflush(stdout);
}

// Looks through the whole panel at the moment of the call and stays quiet on failure. The result
// should not be kept between steps, since the book may rebuild its buttons.
eng::Button* find_button(VoyageWorld* w, const char* name) {
    IslandStory* story = w->component<IslandStory>();
    eng::Node* root = story ? static_cast<eng::Node*>(story->panel) : nullptr;
    return root ? dynamic_cast<eng::Button*>(root->find_child(name, true)) : nullptr;
}

// Adds an error to the quiet lookup, and also logs when the photo component is absent. The return
// value is just the lookup's, so callers still check it for null.
eng::Button* button(VoyageWorld* w, const char* name) {
    eng::Button* b = find_button(w, name);
    if (!b || !w->component<DiaryPhotoUi>()) eng::log_error("photo visit: no %s button", name);
    return b;
}

// A press of the diary's button at `at`, once a player could press it, then a line of what it did.
VisitStep press_step(VoyageWorld* w, double at, const char* name, const char* what, const char* waiting_for) {
    // The name and text are captured as bare pointers and read when the step runs, so callers must
    // pass strings that live that long, as the literals below do. The press and its report share a
    // step, so the line shows the immediate effect.
    return {at, [w, name, what] {
                if (eng::Button* b = button(w, name)) b->press();
                say(w, what);
            },
            diary_button_shown(w, name), waiting_for};
}

// A cast for each setting that shows what the setting is for.
struct Sitting {
    // The scene is used as the key for the title and also as part of the PNG's name, so it has to
    // be usable in a file name. An empty meal or branch means the setting is given none.
    const char* scene;
    std::vector<std::string> people;
    const char* meal;
    const char* branch;
};

// Built once on the first call and then shared; the reference stays valid for the rest of the
// program.
const std::vector<Sitting>& sittings() {
    static const std::vector<Sitting> list = {
        {"meal", {"lin"}, "soup", "A"},
        {"home_meal", {"corn", "lin", "copper", "post", "mei", "awi"}, "fish", ""},
        {"workshop", {"copper"}, "", ""},
        {"nets", {"awi"}, "", ""},
        {"post", {"post"}, "", ""},
        {"letter", {"post"}, "", ""},
        {"lighthouse", {"mei"}, "", ""},
        {"gallery", {"mei"}, "", "C"},
        {"harbor", {"corn"}, "", ""},
        {"voyage", {"corn", "lin"}, "", ""},
        {"market", {"corn"}, "", ""},
    };
    return list;
}

}  // namespace

// An empty dir turns off the PNG files; the printed checks still run.
VisitSteps photo_visit(VoyageWorld* w, const std::string& dir) {
    auto ui = [w] { return w->component<DiaryPhotoUi>(); };
    auto story = [w] { return w->component<IslandStory>(); };
    VisitSteps steps = {
        {0.5,
         [w, story] {
             // Every chapter written, the dinner held with Old Corn, Lin and Old Copper.
             json& s = w->voyage.story;
             // The record is filled before the diary opens, so the book is built from the finished
             // chapters. Indexing a missing key in a mutable JSON object creates it, so the dinner
             // needs no preparation unless something other than an object is stored there.
             s["chapter"] = 8;
             s["dinner"]["phase"] = "done";
             s["dinner"]["guests"]["copper"] = true;
             story()->open();
         }},
        {0.9,
         [w, story] {
             // Past the eighth chapter the book opens on the second volume: the eighth chapter's
             // tab turns back to the dinner, as a player's click would, once the cover is open.
             story()->panel->browse_page(7);
             say(w, "the dinner's page");
         },
         [story] { return story()->book_visible() && !story()->panel->turning(); }, "the diary open"},
        press_step(w, 1.5, "TakeDiaryPhoto", "the invitation pressed", "the dinner's photo invitation"),
        press_step(w, 2.5, "PhotoPose1", "a toast chosen", "the photo stage's poses"),
        {3.5,
         [w] {
             // The button is looked up once and pressed twice in a row, with no frame between, so
             // the second press meets the state the first one left.
             if (eng::Button* b = button(w, "PhotoShutter")) {
                 b->press();
                 b->press();  // a second press while busy takes nothing more
             }
             say(w, "the shutter pressed twice");
         },
         diary_button_shown(w, "PhotoShutter"), "the photo stage's shutter"},
        {3.7, [w] { say(w, "the flash"); }},
        {5.0,
         [w, dir] {
             // What the save writes and reads back: the story record as JSON text, then the
             // save's own validator and the decoder.
             const std::string text = w->voyage.story.dump();
             json back;
             const bool parsed = eng::json_util::parse(text, back);
             // A failed parse or a missing key leaves a null value for the validator. The reads of
             // main_7 below all sit behind valid, and decoding is skipped when the store does not
             // pass.
             const json store = parsed && back.contains("diary_photos") ? back["diary_photos"] : json();
             const bool valid = DiaryPhotos::valid(store);
             eng::Image img;
             const bool decoded = valid && DiaryPhotos::decode_image(store["main_7"]["image"].get<std::string>(), img);
             std::printf("photo as saved: valid %d  decoded %d  %dx%d  people %s  pose %s  scene %s  image %zu chars\n",
                         int(valid), int(decoded), img.width, img.height,
                         valid ? store["main_7"]["people"].dump().c_str() : "-",
                         valid ? store["main_7"]["pose"].dump().c_str() : "-",
                         valid ? store["main_7"]["scene"].dump().c_str() : "-",
                         valid ? store["main_7"]["image"].get_ref<const std::string&>().size() : size_t(0));
             if (decoded && !dir.empty()) eng::save_png(img, dir + "/photo_as_saved.png");
             say(w, "the card on the page");
         },
         [w] {
             // Both parts are needed: the entry in the record shows that the photo was kept, and
             // the cleared busy flag that the interface has finished with it.
             const json& s = w->voyage.story;
             DiaryPhotoUi* ui = w->component<DiaryPhotoUi>();
             return s.contains("diary_photos") && s["diary_photos"].contains("main_7") && ui && !ui->busy;
         },
         "the dinner's photo kept"},
        press_step(w, 6.0, "ClippedPhoto", "the card enlarged", "the photo's card on the page"),
        {7.0,
         [w, ui] {
             // The key event is built by hand and given straight to the panel, so this exercises
             // the panel's own Esc handling and not the route a real key takes to it.
             eng::InputEvent esc;
             esc.type = eng::InputEvent::Type::KEY;
             esc.pressed = true;
             esc.physical = eng::key::ESCAPE;
             IslandStory* s = w->component<IslandStory>();
             if (s && s->panel) s->panel->unhandled_input(esc);
             say(w, ui()->overlay ? "Esc: still open" : "Esc: the overlay closed, the page stays");
         }},
        {8.0, [w, story] {
             story()->close();
             say(w, "the diary closed");
         }},
    };
    // One staged photo of each setting, drawn for a few frames and read.
    auto holder = std::make_shared<DiaryPhotoStage*>(nullptr);
    // Starts one second after the diary closes at 8.0 s. Eleven settings of 1.5 s each bring it to
    // 25.5 s, where Lin's part begins.
    double t = 9.0;
    for (const Sitting& s : sittings()) {
        // The stage does not exist until this step runs, so the reading step cannot capture it
        // directly; both share the holder, which the step lambdas keep alive after this function
        // returns. The setting is captured by value.
        steps.push_back({t, [w, holder, s] {
                             auto* stage = w->add_child<DiaryPhotoStage>();
                             stage->set_process_mode(eng::Node::ProcessMode::ALWAYS);
                             DiaryPhotos::PhotoContext c;
                             c.scene = s.scene;
                             c.title = std::string(DiaryPhotos::scene_title(s.scene));
                             c.meal = s.meal;
                             c.branch = s.branch;
                             stage->setup(s.people, c);
                             // More than three people take pose 1, the rest pose 0: the home meal
                             // with six gets 1, the voyage with two gets 0.
                             stage->set_pose(s.people.size() > 3 ? 1 : 0);
                             *holder = stage;
                         }});
        // One second after the stage is added, so it has had frames to draw before it is read; the
        // printed frame count shows how many.
        steps.push_back({t + 1.0, [holder, s, dir] {
                             DiaryPhotoStage* stage = *holder;
                             if (!stage) return;
                             eng::Image img = stage->image();
                             std::printf("setting %s: %dx%d  drawn %llu frames  %zu figures\n", s.scene, img.width,
                                         img.height, static_cast<unsigned long long>(stage->frames_drawn()),
                                         stage->actors.size());
                             std::fflush(stdout);
                             if (!dir.empty()) eng::save_png(img, dir + "/photo_" + s.scene + ".png");
                             // The picture and the figure count are taken before the stage is
                             // released. Clearing the holder afterwards keeps a later step from
                             // reaching a stage that is gone.
                             stage->queue_free();
                             *holder = nullptr;
                         }});
        // A setting is read one second in, which leaves half a second for its stage to go before
        // the next one is added.
        t += 1.5;
    }
    // Lin's finished story: her conversation's "一起合照" opens the diary on her page, then the
    // stage.
    steps.push_back({t, [w] {
                         auto* sides = w->component<ResidentStories>();
                         if (sides) {
                             // The story is marked finished before the conversation opens, so the
                             // story opened below finds it complete.
                             json& lin = sides->state("lin");
                             lin["node"] = "complete";
                             lin["completed"] = true;
                         }
                         if (eng::Node3D* r = w->resident(1)) {
                             const glm::vec3 p = r->global_position();
                             // Puts the boat three units along x from the resident at height 0:
                             // one standing at (10, 2, 20) gives (13, 0, 20). The boat is moved
                             // before the panel opens, so the talk starts with it close by.
                             w->boat->set_position({p.x + 3.0f, 0.0f, p.z});
                             w->boat->velocity = glm::vec3(0.0f);
                             w->boat->sync_transform();
                         }
                         auto* talk = w->component<ConversationRouter>();
                         if (talk) talk->open_panel(1);
                         if (sides) sides->open("lin", "auto");
                         say_link(w, "Lin's finished story");
                     }});
    steps.push_back({t + 1.0, [w] { say_link(w, "Lin's conversation"); }});
    steps.push_back({t + 1.5, [w] {
                         // The photo button belongs to the conversation's panel, not to the diary,
                         // so the diary lookup above cannot find it. Its absence is logged, and
                         // the report still follows to show where things stand.
                         auto* talk = w->component<ConversationRouter>();
                         auto* b = talk && talk->panel
                                       ? dynamic_cast<eng::Button*>(talk->panel->find_child("StoryPhoto", true))
                                       : nullptr;
                         if (b) b->press();
                         else eng::log_error("photo visit: no \"一起合照\" in Lin's conversation");
                         say_link(w, "\"一起合照\" pressed");
                     }});
    // Reported at half a second and again at one and a half after the press, so a change of screen
    // that takes some frames can be followed from one line to the next.
    steps.push_back({t + 2.0, [w] { say_link(w, "half a second later"); }});
    steps.push_back({t + 3.0, [w] { say_link(w, "the photo with Lin"); }});
    steps.push_back({t + 4.5, [w, story] {
                         story()->close();
                         say_link(w, "the diary closed");
                     }});
    // Half a second after the diary closes. With eleven settings the last line comes at 30.5 s, so
    // adding a setting moves the end by 1.5 s.
    t += 5.0;
    steps.push_back({t, [] {
                         std::printf("photo visit: done\n");
                         std::fflush(stdout);
                     }});
    return steps;
}

}  // namespace game

/*
 * Lets parents change volumes, the daily limit, the buttons on the child's screens and which games
 * the menu shows, and erase progress after two confirmations. Build only adds an entry to the
 * parents' panel; Open creates the controls and Close destroys them. A control writes to the
 * settings store and then calls Changed, which has the app apply the settings and redraws the page
 * from the store, so the store, not the widgets, holds the truth. Play time is paused from Open to
 * Close.
 */
#include "Core/KidSettingsPage.h"

#include "Core/KidAudioService.h"
#include "Core/KidGameApp.h"
#include "Core/KidMainMenuView.h"
#include "Core/KidParentalGate.h"
#include "Core/KidProgressStore.h"
#include "Core/KidRestScreen.h"
#include "Core/KidSettingsStore.h"
#include "Core/KidUiFactory.h"
#include "Engine/Base/Log.h"
#include "Engine/Scene/Node.h"
#include "Engine/Scene/World.h"
#include "Engine/UI/Canvas.h"
#include "Engine/UI/Controls.h"
#include "Engine/UI/RectTransform.h"
#include "Engine/UI/RectUtility.h"

#include <algorithm>
#include <cmath>

namespace KidGameTavlo::Core
{
using namespace Engine;

namespace
{
constexpr const char* kTag = "Settings";
constexpr Color kPage{0.95f, 0.96f, 0.98f, 1};
constexpr Color kInk{0.2f, 0.22f, 0.3f, 1};
constexpr Color kSoftInk{0.38f, 0.4f, 0.48f, 1};
constexpr Color kBlue{0.36f, 0.42f, 0.56f, 1};
constexpr Color kOn{0.3f, 0.66f, 0.42f, 1};
constexpr Color kOff{0.7f, 0.72f, 0.76f, 1};
constexpr Color kRed{0.84f, 0.36f, 0.32f, 1};

const KidBilingual kOnWord{"Bật", "On"};
const KidBilingual kOffWord{"Tắt", "Off"};
const KidBilingual kShownWord{"Hiện", "Shown"};
const KidBilingual kHiddenWord{"Ẩn", "Hidden"};

// 45 reads "45 min" or "45 phút"; zero and below read as no limit, so a caller showing an amount
// of time has to treat zero itself.
std::string Minutes(int minutes, KidLanguage lang)
{
    if (minutes <= 0) return KidBilingual{"Không giới hạn", "No limit"}.Get(lang);
    return std::to_string(minutes) + (lang == KidLanguage::English ? " min" : " phút");
}
} // namespace

// --- KidSettingsSlider ---
void KidSettingsSlider::Build(float value, Color color, KidSprite thumbSprite)
{
    Node* node = GetNode();
    Image* catcher = node->GetOrAddComponent<Image>();
    // Invisible but touchable over the whole slider area, so a finger need not hit the thin track
    // or the thumb. The visible parts below take no touches.
    catcher->SetColor({1, 1, 1, 0});
    catcher->SetRaycastTarget(true);
    Image* track = KidUiFactory::CreatePanel("Track", node, nullptr, {0.82f, 0.84f, 0.88f, 1});
    track->GetRect()->SetAnchorsAndOffsets({0, 0.5f}, {1, 0.5f}, {TrackInset, -8}, {-TrackInset, 8});
    track->SetRaycastTarget(false);
    Image* fill = KidUiFactory::CreatePanel("Fill", node, nullptr, color);
    fill->SetRaycastTarget(false);
    _fill = fill->GetRect();
    Image* thumb =
        KidUiFactory::CreatePanel("Thumb", node, std::move(thumbSprite), Color::White(), true, color, 6);
    thumb->SetRaycastTarget(false);
    _thumb = thumb->GetRect();
    // Also places the fill and the thumb, which have no position until now.
    SetValue(value);
}

// Does not call onChange, so Refresh can show stored values without changing the volume or saving
// anything.
void KidSettingsSlider::SetValue(float value)
{
    _value = std::clamp(value, 0.0f, 1.0f);
    Layout();
}

void KidSettingsSlider::Layout()
{
    RectTransform* rt = GetNode()->GetComponent<RectTransform>();
    if (!rt) return;
    // The inset at both ends keeps the thumb off the edges: its centre runs from TrackInset at
    // value 0 to the slider's width minus TrackInset at value 1. A slider narrower than both
    // insets gets a track of length 0.
    const float width = std::max(0.0f, rt->Size().x - 2 * TrackInset);
    const float x = TrackInset + width * _value;
    if (RectTransform* fill = _fill.Get())
        fill->SetAnchorsAndOffsets({0, 0.5f}, {0, 0.5f}, {TrackInset, -8}, {x, 8});
    if (RectTransform* thumb = _thumb.Get()) thumb->SetAnchoredAt({0, 0.5f}, {x, 0}, {56, 56});
}

// Turns a touch position into a value: screen point to local point, then the distance from the
// start of the track divided by its length. Nothing changes when the point cannot be mapped.
void KidSettingsSlider::SetFromScreen(Vec2 screen)
{
    RectTransform* rt = GetNode()->GetComponent<RectTransform>();
    Vec2 local;
    if (!rt || !RectUtility::ScreenPointToLocalPointInRectangle(rt, screen, local)) return;
    const Rect r = rt->GetLocalRect();
    // At least 1, so the division below never meets zero.
    const float width = std::max(1.0f, r.width - 2 * TrackInset);
    const float v = std::clamp((local.x - r.x - TrackInset) / width, 0.0f, 1.0f);
    // Steps of 5 %, so a value can be met again.
    const float stepped = std::round(v * 20) / 20;
    // Within the same step a drag does nothing, so onChange runs once per step and not once per
    // pointer event. For example 0.43 and 0.46 both give 0.45.
    if (stepped == _value) return;
    SetValue(stepped);
    if (onChange) onChange(_value);
}

void KidSettingsSlider::OnPointerDown(PointerEventData& e)
{
    // A press alone moves the thumb to the finger; no drag is needed.
    SetFromScreen(e.position);
}
void KidSettingsSlider::OnInitializePotentialDrag(PointerEventData& e)
{
    // Without the threshold the thumb follows from the first movement, so small corrections work.
    e.useDragThreshold = false;
}
void KidSettingsSlider::OnDrag(PointerEventData& e)
{
    SetFromScreen(e.position);
}
void KidSettingsSlider::OnPointerUp(PointerEventData&)
{
    // Runs on every release, even when the value did not change, so a mere tap also saves and
    // plays the sample.
    if (onRelease) onRelease(_value);
}

// --- KidSettingsPage ---
int KidSettingsPage::NextLimit(int minutes, int direction)
{
    // LimitSteps has to be in ascending order. Upwards the first larger step wins, downwards the
    // last smaller one, so a stored value between two steps moves to its neighbour: with steps 30
    // and 45, say, 40 goes up to 45 or down to 30. Above the last step it stays there; below the
    // first it becomes 0, no limit.
    const int n = static_cast<int>(std::size(LimitSteps));
    if (direction > 0)
    {
        for (int i = 0; i < n; ++i)
            if (LimitSteps[i] > minutes) return LimitSteps[i];
        return LimitSteps[n - 1];
    }
    for (int i = n - 1; i >= 0; --i)
        if (LimitSteps[i] < minutes) return LimitSteps[i];
    return 0;
}

// The shared base of the page's buttons: a rounded panel that takes touches and runs onClick. The
// returned node is where the callers put labels and pictures.
Node* KidSettingsPage::MakeTile(const std::string& name, Node* parent, Vec2 centre, Vec2 size, Color color,
                                std::function<void()> onClick)
{
    KidSprite rounded = KidUiFactory::GetSprite(_app ? _app->Assets() : nullptr, "ui_rounded_rect");
    Image* panel = KidUiFactory::CreatePanel(name, parent, rounded, color, true);
    panel->GetRect()->SetCentered(centre, size);
    panel->SetRaycastTarget(true);
    Button* button = panel->GetNode()->AddComponent<Button>();
    button->targetGraphic = panel;
    button->onClick.AddListener(std::move(onClick));
    return panel->GetNode();
}

void KidSettingsPage::Build(KidGameApp* app)
{
    _app = app;
    KidUiFactory::Stretch(GetNode()->GetOrAddComponent<RectTransform>());
    // The panel entry is the only thing made here, so the gate has to exist before this runs;
    // without it the page can be opened only by calling Open directly.
    if (KidParentalGate* gate = app ? app->ParentalGate() : nullptr)
    {
        // The gate keeps the callback, so it checks a Ref before opening the page.
        Ref<KidSettingsPage> self(this);
        gate->AddPanelButton({.name = "GateSettingsBtn",
                              .shape = KidGateGlyph::Shape::Gear,
                              .label =
                                  [] {
                                      return KidBilingual{"Cài đặt", "Settings"};
                                  },
                              .onClick =
                                  [self]
                              {
                                  if (self) self->Open();
                              }});
    }
}

// The page is built when it opens and goes again when it closes: it holds nothing while
// the child plays.
void KidSettingsPage::BuildContent()
{
    Node* root = GetNode();
    Image* page = KidUiFactory::CreatePanel("SettingsContent", root, nullptr, kPage);
    KidUiFactory::Stretch(page->GetRect());
    page->SetRaycastTarget(true); // nothing beneath answers while the page shows
    _content = page->GetNode();

    RectTransform* block = KidUiFactory::CreateRect("SettingsBlock", page->GetNode());
    // The controls are laid out in fixed coordinates within BlockSize; LateUpdate shrinks the
    // whole block when the screen is smaller.
    block->SetCentered({0, 0}, BlockSize);
    _block = block;
    Node* b = block->GetNode();

    // Creates a text that is still empty and records both languages in _labels. Refresh writes the
    // words, so a new label needs no code there.
    auto label = [this](const std::string& name, Node* parent, KidBilingual words, Vec2 centre, Vec2 size,
                        int font, Color color, TextAnchor align = TextAnchor::MiddleLeft)
    {
        Text* t = KidUiFactory::CreateText(name, parent, "", font, color, align);
        t->GetRect()->SetCentered(centre, size);
        _labels.push_back({t, std::move(words)});
        return t;
    };
    label("SettingsTitle", b, {"Cài đặt cho bố mẹ", "Parents' settings"}, {-390, 440}, {880, 90}, 52, kInk);
    Node* done = MakeTile("SettingsDoneBtn", b, {730, 440}, {240, 96}, kOn,
                          [this]
                          {
                              if (_app && _app->Audio()) _app->Audio()->PlayTap();
                              Close();
                          });
    label("Label", done, {"Xong", "Done"}, {0, 0}, {220, 90}, 38, Color::White(), TextAnchor::MiddleCenter);

    BuildSound(b);
    BuildTime(b);
    BuildSwitches(b);
    BuildGames(b);
    // Built last and on the page instead of the block, so the dialog covers every control and is
    // not scaled along with them.
    BuildConfirm(page->GetNode());
}

void KidSettingsPage::BuildSound(Node* b)
{
    // Headings go into _labels as well, so Refresh translates them.
    auto heading = [this, b](const char* name, KidBilingual words, float y)
    {
        Text* t = KidUiFactory::CreateText(name, b, "", 36, kBlue, TextAnchor::MiddleLeft);
        t->GetRect()->SetCentered({-430, y}, {800, 60});
        _labels.push_back({t, std::move(words)});
    };
    heading("SoundHeading", {"Âm thanh", "Sound"}, 360);
    struct Row
    {
        const char* key;
        KidBilingual name;
        // Points at a member of the page, not at anything local, so the callbacks below can still
        // use it after this table is gone.
        SliderRow* row;
        float y;
        Color color;
    };
    const Row rows[] = {{"music", {"Nhạc nền", "Music"}, &_music, 275, {0.36f, 0.56f, 0.9f, 1}},
                        {"effects", {"Hiệu ứng", "Effects"}, &_effects, 180, {0.94f, 0.6f, 0.2f, 1}},
                        {"voice", {"Giọng nói", "Voice"}, &_voice, 85, {0.62f, 0.46f, 0.92f, 1}}};
    KidAssetLibrary* assets = _app ? _app->Assets() : nullptr;
    for (const Row& r : rows)
    {
        const std::string key = r.key;
        Text* name = KidUiFactory::CreateText(std::string("SoundLabel_") + r.key, b, "", 32, kInk,
                                              TextAnchor::MiddleLeft);
        name->GetRect()->SetCentered({-715, r.y}, {230, 90});
        _labels.push_back({name, r.name});
        RectTransform* sliderRect = KidUiFactory::CreateRect("Slider_" + key, b);
        sliderRect->SetCentered({-420, r.y}, {340, 96});
        KidSettingsSlider* slider = sliderRect->GetNode()->AddComponent<KidSettingsSlider>();
        // Full volume is only a starting position; Refresh sets the stored value before Open
        // returns.
        slider->Build(1, r.color, KidUiFactory::GetSprite(assets, "ui_circle"));
        r.row->slider = slider;
        Text* percent = KidUiFactory::CreateText("Percent_" + key, b, "", 28, kSoftInk);
        percent->GetRect()->SetCentered({-168, r.y}, {86, 90});
        r.row->percent = percent;

        // Copied out of the table because r refers to a local array that no longer exists when the
        // callbacks run.
        SliderRow* row = r.row;
        slider->onChange = [this, row](float v)
        {
            if (Text* t = row->percent.Get())
                t->SetText(std::to_string(static_cast<int>(std::lround(v * 100))) + "%");
            // Heard at once; saved when the finger lifts.
            if (KidAudioService* audio = _app ? _app->Audio() : nullptr)
                audio->SetVolumes(_music.slider->Value(), _effects.slider->Value(), _voice.slider->Value());
        };
        slider->onRelease = [this, key](float v)
        {
            KidSettingsStore* store = _app ? _app->Settings() : nullptr;
            KidAudioService* audio = _app ? _app->Audio() : nullptr;
            // Without a store there is nothing to save, and no sample plays either.
            if (!store) return;
            if (key == "music")
                store->SetMusicVolume(v);
            else if (key == "effects")
                store->SetEffectsVolume(v);
            else
                store->SetVoiceVolume(v);
            // The new volume is stored and passed on before the sample starts, so the parent hears
            // the chosen setting.
            Changed();
            if (audio && key == "music") audio->PlayMusicSample();
            if (audio && key == "effects") audio->PlayEffectsSample();
            if (audio && key == "voice") audio->PlayVoiceSample(_app->Language());
        };
        // Plays the same sample as releasing the slider, but saves nothing.
        Node* sample = MakeTile("Sample_" + key, b, {-75, r.y}, {96, 90}, r.color,
                                [this, key]
                                {
                                    KidAudioService* audio = _app ? _app->Audio() : nullptr;
                                    if (!audio) return;
                                    if (key == "music")
                                        audio->PlayMusicSample();
                                    else if (key == "effects")
                                        audio->PlayEffectsSample();
                                    else
                                        audio->PlayVoiceSample(_app->Language());
                                });
        KidUiFactory::CreateImage(
            "Icon", sample,
            {.sprite = KidUiFactory::GetSprite(assets, "ui_icon_sound_on"), .size = {56, 56}});
    }
}

void KidSettingsPage::BuildTime(Node* b)
{
    Text* heading = KidUiFactory::CreateText("TimeHeading", b, "", 36, kBlue, TextAnchor::MiddleLeft);
    heading->GetRect()->SetCentered({-430, -5}, {800, 60});
    _labels.push_back({heading, {"Giờ chơi mỗi ngày", "Daily play time"}});
    // Both buttons share this with direction -1 or 1. It starts from the stored limit, not from
    // the text on the page, and each handler keeps its own copy of the closure.
    auto step = [this](int direction)
    {
        KidSettingsStore* store = _app ? _app->Settings() : nullptr;
        if (!store) return;
        if (_app->Audio()) _app->Audio()->PlayTap();
        store->SetDailyMinutes(NextLimit(store->Get().dailyMinutes, direction));
        Changed();
    };
    Node* minus = MakeTile("LimitMinusBtn", b, {-775, -90}, {110, 96}, kBlue, [step] { step(-1); });
    // Plus and minus read the same in both languages, so they are not recorded in _labels.
    KidUiFactory::Stretch(KidUiFactory::CreateText("Label", minus, "−", 56, Color::White())->GetRect());
    Text* value = KidUiFactory::CreateText("LimitValue", b, "", 34, kInk);
    value->GetRect()->SetCentered({-602, -90}, {230, 96});
    _limitValue = value;
    Node* plus = MakeTile("LimitPlusBtn", b, {-430, -90}, {110, 96}, kBlue, [step] { step(1); });
    KidUiFactory::Stretch(KidUiFactory::CreateText("Label", plus, "+", 56, Color::White())->GetRect());
    Text* played = KidUiFactory::CreateText("PlayedToday", b, "", 26, kSoftInk, TextAnchor::MiddleLeft,
                                            FontStyle::Normal);
    played->GetRect()->SetCentered({-200, -90}, {320, 96});
    // Filled by Refresh only, so the number stands still while the page is open until some setting
    // changes.
    _playedToday = played;
}

void KidSettingsPage::BuildSwitches(Node* b)
{
    Text* heading = KidUiFactory::CreateText("ScreensHeading", b, "", 36, kBlue, TextAnchor::MiddleLeft);
    heading->GetRect()->SetCentered({-430, -185}, {800, 60});
    _labels.push_back({heading, {"Trên màn hình của bé", "On the child's screens"}});
    struct Item
    {
        const char* name;
        KidBilingual words;
        float x;
        bool language;
    };
    // The order matters: Refresh takes the first entry of _switches for the language button and
    // the next one without a game id for the sound button.
    for (const Item& item : {Item{"ShowLangSwitch", {"Nút ngôn ngữ", "Language button"}, -635, true},
                             Item{"ShowSoundSwitch", {"Nút âm thanh", "Sound button"}, -225, false}})
    {
        // A copy for the callback, since item lives only as long as the loop.
        const bool language = item.language;
        Node* tile = MakeTile(item.name, b, {item.x, -270}, {390, 100}, kOn,
                              [this, language]
                              {
                                  KidSettingsStore* store = _app ? _app->Settings() : nullptr;
                                  if (!store) return;
                                  if (_app->Audio()) _app->Audio()->PlayTap();
                                  // Flips the stored value; the tile itself changes colour only
                                  // when Changed redraws the page.
                                  if (language)
                                      store->SetShowLanguageButton(!store->Get().showLanguageButton);
                                  else
                                      store->SetShowSoundButton(!store->Get().showSoundButton);
                                  Changed();
                              });
        Text* title = KidUiFactory::CreateText("Title", tile, "", 28, Color::White(), TextAnchor::MiddleLeft);
        // Leaves 100 units free on the right for the word On or Off, which is drawn in the same
        // tile.
        title->GetRect()->SetAnchorsAndOffsets({0, 0}, {1, 1}, {24, 0}, {-100, 0});
        _labels.push_back({title, item.words});
        Text* state =
            KidUiFactory::CreateText("State", tile, "", 28, Color::White(), TextAnchor::MiddleRight);
        state->GetRect()->SetAnchorsAndOffsets({0, 0}, {1, 1}, {24, 0}, {-24, 0});
        // An empty id marks a switch that belongs to no game. These two entries have to be added
        // before those of BuildGames, because Refresh relies on index 0.
        _switches.push_back({"", tile->GetComponent<Image>(), state, title});
    }

    Node* fresh = MakeTile("FreshStartBtn", b, {-580, -410}, {500, 100}, kRed,
                           [this]
                           {
                               if (_app && _app->Audio()) _app->Audio()->PlayTap();
                               // Erases nothing yet; it opens the first of two questions.
                               AskFreshStart(1);
                           });
    Text* freshLabel = KidUiFactory::CreateText("Label", fresh, "", 30, Color::White());
    KidUiFactory::Stretch(freshLabel->GetRect(), {16, 0}, {-16, 0});
    _labels.push_back({freshLabel, {"Bắt đầu lại từ đầu…", "Fresh start…"}});
}

void KidSettingsPage::BuildGames(Node* b)
{
    Text* heading = KidUiFactory::CreateText("GamesHeading", b, "", 36, kBlue, TextAnchor::MiddleLeft);
    heading->GetRect()->SetCentered({430, 360}, {800, 60});
    _labels.push_back({heading, {"Trò chơi", "Games"}});
    Text* hint = KidUiFactory::CreateText("GamesHint", b, "", 24, kSoftInk, TextAnchor::MiddleRight,
                                          FontStyle::Normal);
    // The same rectangle as the heading but aligned right, so both share one line.
    hint->GetRect()->SetCentered({430, 360}, {800, 60});
    _labels.push_back({hint, {"Chạm để ẩn hoặc hiện trên menu", "Tap to hide or show on the menu"}});
    // Without an app there is no list of games; the heading and the hint stay alone.
    if (!_app) return;
    const auto& games = _app->Games();
    for (size_t i = 0; i < games.size(); ++i)
    {
        const KidGameDescriptor* game = games[i].get();
        const int col = static_cast<int>(i % 3), row = static_cast<int>(i / 3);
        // Three columns, filled row by row: game 7 has column 1 and row 2, so its centre is (420,
        // -38). With fifteen games the last one sits at (685, -346).
        const Vec2 centre{155 + 265.0f * col, 270 - 154.0f * row};
        // The callback keeps the id by value and looks the state up in the store at every tap.
        const std::string id = game->Id;
        Node* tile = MakeTile("GameSwitch_" + id, b, centre, {250, 140}, Color::White(),
                              [this, id]
                              {
                                  KidSettingsStore* store = _app ? _app->Settings() : nullptr;
                                  if (!store) return;
                                  KidAudioService* audio = _app->Audio();
                                  // A false result means the change was refused, so the page is
                                  // left as it is and a different sound tells the parent.
                                  if (!store->SetGameHidden(id, !store->Get().IsHidden(id)))
                                  {
                                      // The last game shown stays.
                                      if (audio) audio->PlayGentleWrong();
                                      return;
                                  }
                                  if (audio) audio->PlayTap();
                                  Changed();
                              });
        // The picture comes at the first Open: the page holds nothing before it shows.
        KidUiFactory::CreateImage("Thumb", tile,
                                  {.color = {1, 1, 1, 0}, .size = {96, 72}, .position = {-68, 14}});
        Text* title = KidUiFactory::CreateText("Title", tile, "", 22, kInk);
        title->GetRect()->SetAnchorsAndOffsets({0.4f, 0.3f}, {1, 1}, {0, 0}, {-8, -6});
        Text* state = KidUiFactory::CreateText("State", tile, "", 22, kSoftInk);
        // The state takes the lowest 30 % of the tile, below the title and the picture.
        state->GetRect()->SetAnchorsAndOffsets({0, 0}, {1, 0.3f}, {8, 4}, {-8, 0});
        // The id makes Refresh treat this entry as a game and look up its title, picture and
        // hidden state.
        _switches.push_back({id, tile->GetComponent<Image>(), state, title});
    }
}

void KidSettingsPage::BuildConfirm(Node* root)
{
    Image* dim = KidUiFactory::CreatePanel("ConfirmDialog", root, nullptr, {0.1f, 0.12f, 0.16f, 0.5f});
    KidUiFactory::Stretch(dim->GetRect());
    // The dimmed layer takes every touch, so the controls under it cannot be used while a question
    // is open.
    dim->SetRaycastTarget(true);
    _confirm = dim->GetNode();
    KidSprite rounded = KidUiFactory::GetSprite(_app ? _app->Assets() : nullptr, "ui_rounded_rect");
    Image* box = KidUiFactory::CreatePanel("ConfirmBox", dim->GetNode(), rounded, Color::White(), true);
    box->GetRect()->SetCentered({0, 0}, {1200, 600});
    box->SetRaycastTarget(true);
    Text* text = KidUiFactory::CreateText("ConfirmText", box->GetNode(), "", 34, kInk,
                                          TextAnchor::MiddleCenter, FontStyle::Normal);
    text->GetRect()->SetAnchorsAndOffsets({0, 0.32f}, {1, 1}, {60, 0}, {-60, -40});
    _confirmText = text;
    // Declining closes the dialog at either step and leaves the progress untouched.
    Node* no = MakeTile("ConfirmNoBtn", box->GetNode(), {-250, -190}, {420, 120}, kOn,
                        [this]
                        {
                            if (_app && _app->Audio()) _app->Audio()->PlayTap();
                            CloseConfirm();
                        });
    _confirmNo = KidUiFactory::CreateText("Label", no, "", 34, Color::White());
    KidUiFactory::Stretch(_confirmNo->GetRect(), {12, 0}, {-12, 0});
    Node* yes = MakeTile("ConfirmYesBtn", box->GetNode(), {250, -190}, {420, 120}, kRed,
                         [this]
                         {
                             // The same button serves both questions: at step 1 it only moves on
                             // to step 2, and just a second press gets past this point to the
                             // erasing.
                             if (_confirmStep == 1)
                             {
                                 AskFreshStart(2);
                                 return;
                             }
                             KidProgressStore* progress = _app ? _app->Progress() : nullptr;
                             if (progress)
                             {
                                 LogInfo(kTag, "fresh start: every completed level erased");
                                 progress->ResetAllProgress();
                             }
                             // The dialog goes first, then the page and the menu are redrawn, so
                             // neither still shows the erased levels.
                             CloseConfirm();
                             Changed();
                             if (KidMainMenuView* menu = _app ? _app->MenuView() : nullptr) menu->Refresh();
                         });
    _confirmYes = KidUiFactory::CreateText("Label", yes, "", 34, Color::White());
    KidUiFactory::Stretch(_confirmYes->GetRect(), {12, 0}, {-12, 0});
    // Hidden until AskFreshStart activates it.
    dim->GetNode()->SetActive(false);
}

// Builds the second question from the saved progress, one star per completed level. With 3 levels
// won in one game and 2 in another, the English text says 5 stars won in 2 games and lists each
// title with its number.
std::string KidSettingsPage::LossText(KidLanguage lang) const
{
    const bool en = lang == KidLanguage::English;
    KidProgressStore* progress = _app ? _app->Progress() : nullptr;
    int stars = 0, games = 0;
    std::string list;
    if (_app && progress)
        for (const auto& game : _app->Games())
        {
            const int done = progress->GetCompletedCount(game->Id);
            // Games without a win are left out of both the list and the count.
            if (done <= 0) continue;
            stars += done;
            ++games;
            list += (list.empty() ? "" : ", ") + game->Title.Get(lang) + " (" + std::to_string(done) + ")";
        }
    // Covers a missing app or progress store too, since the count then stays 0.
    if (stars == 0)
        return en ? "No level has been won yet, so nothing will be lost. Erase anyway?"
                  : "Bé chưa thắng màn nào, nên sẽ không mất gì. Vẫn xoá chứ?";
    const std::string s = std::to_string(stars), g = std::to_string(games);
    if (en)
        return "This erases " + s + (stars == 1 ? " star" : " stars") + " won in " + g +
               (games == 1 ? " game: " : " games: ") + list + ". Language and sound stay as they are.";
    return "Sẽ xoá " + s + " ngôi sao bé đã đạt trong " + g + " trò chơi: " + list +
           ". Ngôn ngữ và âm thanh vẫn giữ nguyên.";
}

// Fills the one dialog for the given step: 1 asks in general, 2 names what would be lost. Calling
// it while the dialog shows swaps the texts in place. They are written here and not kept in
// _labels, so Refresh does not touch them.
void KidSettingsPage::AskFreshStart(int step)
{
    if (!_confirm) return;
    _confirmStep = step;
    const KidLanguage lang = _app ? _app->Language() : KidLanguage::Vietnamese;
    const KidBilingual first{"Bắt đầu lại từ đầu? Mọi tiến độ của bé sẽ bị xoá.",
                             "Start fresh? All of the child's progress will be erased."};
    if (Text* t = _confirmText.Get()) t->SetText(step == 1 ? first.Get(lang) : LossText(lang));
    if (Text* t = _confirmNo.Get())
        t->SetText(
            (step == 1 ? KidBilingual{"Không", "No"} : KidBilingual{"Giữ lại", "Keep them"}).Get(lang));
    if (Text* t = _confirmYes.Get())
        t->SetText((step == 1 ? KidBilingual{"Tiếp tục", "Continue"} : KidBilingual{"Xoá hết", "Erase all"})
                       .Get(lang));
    _confirm->SetActive(true);
}

void KidSettingsPage::CloseConfirm()
{
    // Back to 0, so a later question starts from the beginning and not from a half-confirmed
    // erase.
    _confirmStep = 0;
    if (_confirm) _confirm->SetActive(false);
}

bool KidSettingsPage::ConfirmShown() const
{
    // Asks for the whole hierarchy, so a dialog on a hidden page does not count as shown.
    return _confirm && _confirm->ActiveInHierarchy();
}

// Every handler that changed the store ends here. The app takes over the settings first, then the
// page is redrawn from what was stored.
void KidSettingsPage::Changed()
{
    if (_app) _app->ApplySettings();
    Refresh();
}

void KidSettingsPage::Open()
{
    if (IsOpen()) return;
    if (!_content) BuildContent();
    // Play time up to this moment is still counted; from here until Close the rest screen neither
    // counts nor appears.
    if (KidRestScreen* rest = _app ? _app->RestScreen() : nullptr) rest->SetPaused(true);
    CloseConfirm();
    // Has to come before Refresh, which returns at once while the content is inactive.
    _content->SetActive(true);
    Refresh();
    LogInfo(kTag, "the parents' settings page opens");
}

void KidSettingsPage::Close()
{
    if (!IsOpen()) return;
    CloseConfirm();
    World::Destroy(_content.Get());
    // Makes IsOpen false, and the next Open then builds a new page.
    _content.Reset();
    _confirm.Reset();
    _block.Reset();
    // BuildContent only appends to both lists. Entries left behind would push the new language
    // switch away from index 0, and Refresh would show the sound setting on it.
    _labels.clear();
    _switches.clear();
    _music = _effects = _voice = {};
    if (_app) _app->ApplySettings();
    // Last, after the settings have been applied: resuming makes the rest screen compare today's
    // play time with the possibly changed limit and restart its timer.
    if (KidRestScreen* rest = _app ? _app->RestScreen() : nullptr) rest->SetPaused(false);
}

bool KidSettingsPage::IsOpen() const
{
    // Content that exists but is switched off does not count as open.
    return _content && _content->ActiveSelf();
}

// Rewrites every text, colour and position from the store and the current language. It keeps
// nothing of its own, so it may be called at any time, and while the page is closed it does
// nothing.
void KidSettingsPage::Refresh()
{
    if (!IsOpen()) return;
    const KidLanguage lang = _app ? _app->Language() : KidLanguage::Vietnamese;
    for (Label& l : _labels)
        if (Text* t = l.text.Get()) t->SetText(l.words.Get(lang));
    const KidSettingsStore* store = _app ? _app->Settings() : nullptr;
    // Without a store the page shows the default settings.
    const KidSettings settings = store ? store->Get() : KidSettings{};
    for (auto [row, value] :
         {std::pair{&_music, settings.musicVolume}, std::pair{&_effects, settings.effectsVolume},
          std::pair{&_voice, settings.voiceVolume}})
    {
        // SetValue stays silent, so a redraw does not come back through onChange.
        if (KidSettingsSlider* s = row->slider.Get()) s->SetValue(value);
        if (Text* t = row->percent.Get())
            t->SetText(std::to_string(static_cast<int>(std::lround(value * 100))) + "%");
    }
    if (Text* t = _limitValue.Get()) t->SetText(Minutes(settings.dailyMinutes, lang));
    if (Text* t = _playedToday.Get())
    {
        KidRestScreen* rest = _app ? _app->RestScreen() : nullptr;
        // Only whole minutes count: 59 s gives 0 and 125 s gives 2.
        const int played = rest ? static_cast<int>(rest->PlayTime().TodaySeconds() / 60) : 0;
        t->SetText((lang == KidLanguage::English ? "Today: " : "Hôm nay: ") +
                   Minutes(std::max(played, 0), lang));
        // Minutes would turn 0 into "No limit", which is right for a limit but wrong for time
        // played, so that text is replaced.
        if (played <= 0) t->SetText(lang == KidLanguage::English ? "Today: 0 min" : "Hôm nay: 0 phút");
    }
    for (size_t i = 0; i < _switches.size(); ++i)
    {
        Switch& sw = _switches[i];
        if (sw.gameId.empty())
        {
            // Both switches have an empty id, so the position tells them apart: index 0 is the
            // language button, the other one the sound button.
            const bool on = i == 0 ? settings.showLanguageButton : settings.showSoundButton;
            if (Image* p = sw.panel.Get()) p->SetColor(on ? kOn : kOff);
            if (Text* t = sw.state.Get()) t->SetText((on ? kOnWord : kOffWord).Get(lang));
            continue;
        }
        const bool hidden = settings.IsHidden(sw.gameId);
        if (Image* p = sw.panel.Get()) p->SetColor(hidden ? Color{0.84f, 0.85f, 0.88f, 1} : Color::White());
        if (Text* t = sw.state.Get())
        {
            t->SetText((hidden ? kHiddenWord : kShownWord).Get(lang));
            t->SetColor(hidden ? kRed : kOn);
        }
        // Titles come from the game itself and not from _labels; a game the app cannot find keeps
        // its old text.
        if (Text* t = sw.title.Get())
            if (const KidGameDescriptor* game = _app ? _app->FindGame(sw.gameId) : nullptr)
                t->SetText(game->Title.Get(lang));
        // Looks the picture up by the child name BuildGames gives it, so the two names have to
        // match.
        if (Image* p = sw.panel.Get())
            if (Node* thumb = p->GetNode()->Find("Thumb"))
                if (Image* img = thumb->GetComponent<Image>())
                {
                    const KidGameDescriptor* game = _app ? _app->FindGame(sw.gameId) : nullptr;
                    // The sprite is fetched once per opened page; later redraws change only the
                    // colour.
                    if (!img->GetSprite() && game)
                        img->SetSprite(KidUiFactory::GetSprite(_app->Assets(), game->CardSpriteKey));
                    // The picture is created fully transparent and becomes visible here, dimmed
                    // for a hidden game.
                    img->SetColor({1, 1, 1, hidden ? 0.35f : 1});
                }
    }
}

// Checks the available area every frame, so the page also follows a change of window size while it
// is open.
void KidSettingsPage::LateUpdate()
{
    RectTransform* block = _block.Get();
    RectTransform* root = GetNode()->GetComponent<RectTransform>();
    if (!block || !root || !IsOpen()) return;
    const Vec2 area = root->Size();
    // The extra 40 leaves 20 units free on each side. The tighter direction decides: if the width
    // would allow 0.9 and the height 0.8, the scale is 0.8. The 1 keeps a large screen from
    // enlarging the block.
    const float scale = std::min({1.0f, area.x / (BlockSize.x + 40), area.y / (BlockSize.y + 40)});
    // Written only when the value differs, so frames without a size change leave the node alone.
    if (block->GetNode()->LocalScale().x != scale) block->GetNode()->SetLocalScale({scale, scale, 1});
}
} // namespace KidGameTavlo::Core

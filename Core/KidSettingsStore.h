// The parents' settings: what the grown-ups' page behind the parental gate changes. Kept apart
// from the progress (which keeps exactly its own members), twice with the same JSON text, as
// the progress is: under the preference key "KidGameTavlo_Settings_v1" and as the file
// "settings.json" of the data folder (Engine/Persistence/MirroredText.h). Every change saves
// at once.
//
//   member               type               fresh   meaning
//   -------------------  -----------------  ------  --------------------------------------
//   musicVolume          number 0..1        1       scales the menu and game music
//   effectsVolume        number 0..1        1       scales taps, chimes, notes, celebrations
//   voiceVolume          number 0..1        1       scales spoken prompts
//   hiddenGames          array of game ids  []      games left off the menu
//   dailyMinutes         whole number       0       daily play time, 0 for no limit (<= 1440)
//   showLanguageButton   bool               true    the language buttons on the child's screens
//   showSoundButton      bool               true    the sound buttons on the child's screens
//
// Loading: the file, else the preference copy (a damaged file does not cost the settings).
// A copy that is not a JSON object, is larger than 1 MiB or nests deeper than 64 levels does
// not count. Within a counted copy each member stands alone: one of the wrong type or out of
// range keeps its fresh value (a volume outside 0..1 is clamped), unknown members are
// ignored, hiddenGames keeps only the ids of registered games (SetKnownGames) once each, and
// a list that would hide every game hides none. Whatever was dropped or defaulted is told in
// one log line; nothing is written back until the next change. A start never waits on this.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace KidGameTavlo::Core
{
struct KidSettings
{
    float musicVolume = 1;
    float effectsVolume = 1;
    float voiceVolume = 1;
    std::vector<std::string> hiddenGames;
    int dailyMinutes = 0;
    bool showLanguageButton = true;
    bool showSoundButton = true;

    bool IsHidden(std::string_view gameId) const;
    bool operator==(const KidSettings&) const = default;
};

class KidSettingsStore
{
public:
    static constexpr const char* PrefsKey = "KidGameTavlo_Settings_v1";
    static constexpr const char* FileName = "settings.json";
    static constexpr int MaxDailyMinutes = 24 * 60;

    // The registered game ids, in registry order (the shell sets them before Load).
    void SetKnownGames(std::vector<std::string> ids) { _knownGames = std::move(ids); }
    void Load();

    const KidSettings& Get() const { return _settings; }
    // Each stores and saves; out-of-range values are clamped first.
    void SetMusicVolume(float v);
    void SetEffectsVolume(float v);
    void SetVoiceVolume(float v);
    void SetDailyMinutes(int minutes);
    void SetShowLanguageButton(bool show);
    void SetShowSoundButton(bool show);
    // Hides or shows one game; refused (false) when hiding it would leave no game shown.
    bool SetGameHidden(std::string_view gameId, bool hidden);

    // The pretty-printed JSON of settings (exactly the seven members, in the order above).
    static std::string ToJson(const KidSettings& settings);
    // Parses a copy; nullopt when the text is not a JSON object. `problems` lists what was
    // dropped or defaulted (empty when the copy was clean).
    static std::optional<KidSettings> ParseJson(std::string_view text,
                                                const std::vector<std::string>& knownGames,
                                                std::vector<std::string>* problems = nullptr);

    int SaveCount() const { return _saveCount; }

private:
    void Save();
    KidSettings _settings;
    std::vector<std::string> _knownGames;
    int _saveCount = 0;
};
} // namespace KidGameTavlo::Core

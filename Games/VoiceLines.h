// Every text the system can speak, read from the tables the games themselves read: the
// welcome, the praise, each game's prompt (its descriptor), every level's prompt (what each
// game hands the chrome's header when the level loads, so a new level's prompt is here at
// the next build), and the Shape Match texts (each level's instruction and each piece's
// name, from its catalog). The baker renders them as speech clips (Tools/VoiceLines writes
// the list, tavlo_baker --speech-lines bakes it) and the voice report lists them.
//
// Collecting plays each game's levels on the headless runtime (null renderer and audio, an
// empty resource folder and data folder of its own, removed after) in the current process:
// afterwards the resource root is the default one, the audio system the null one and the
// data folder points at the removed scratch folder. For tools and tests, not the game.
#pragma once

#include <string>
#include <vector>

namespace KidGameTavlo::Games
{
struct VoiceLine
{
    std::string key; // the voice key a recorded clip would have; "" for Shape Match's piece names
    std::string vi;
    std::string en;
    std::string where; // what says it ("welcome", "05_Game level 3", "Shape Match piece")

    bool operator==(const VoiceLine&) const = default;
};

// shapeMatchCatalogJson: the text of the Shape Match catalog (Content/ShapeMatchLevelCatalog
// .json); empty leaves its texts out. Lines with the same key and texts appear once.
std::vector<VoiceLine> CollectVoiceLines(const std::string& shapeMatchCatalogJson);
} // namespace KidGameTavlo::Games

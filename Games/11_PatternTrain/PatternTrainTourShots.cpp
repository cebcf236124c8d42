/*
 * Registers this game's tour shots with the shared registry: a helper adds the bilingual level
 * shots from the static level count, and a lambda adds one more that plays a live game. That
 * lambda launches the game, picks the toy whose key is the current round's answer, then lets a
 * little time pass.
 */
#include "Games/11_PatternTrain/PatternTrainTourShots.h"

#include "Core/KidDraggableItem.h"
#include "Engine/Testing/Runtime.h"
#include "Engine/Tour/Tour.h"
#include "Games/11_PatternTrain/PatternTrainGame.h"
#include "Games/BilingualTourShots.h"

namespace KidGameTavlo::Games::PatternTrain
{
void RegisterPatternTrainTourShots()
{
    AddBilingualLevelShots("patterntrain", "11_Game", PatternTrainGame::StaticLevelCount());
    Engine::TourRegistry::Shared().Add({"patterntrain_reveal", [](Engine::Testing::Runtime& rt)
                                        {
                                            auto* game = dynamic_cast<PatternTrainGame*>(LaunchInLanguage(
                                                rt, Core::KidLanguage::English, "11_Game", 4));
                                            if (!game) return;
                                            for (const auto& item : game->ChoiceItems())
                                                if (item && item->ItemKey() == game->CurrentRound().answerKey)
                                                {
                                                    game->OnChoicePicked(item.Get());
                                                    break;
                                                }
                                            // 0.3 s is less than NextRoundSeconds (0.65 s), so the
                                            // next train has not yet replaced the revealed toy.
                                            rt.StepSeconds(0.3);
                                        }});
}
} // namespace KidGameTavlo::Games::PatternTrain

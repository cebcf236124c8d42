/*
 * Registers the picture set of one game with the shared tour registry: a batch sized by the level
 * count, then two staged scenes. Each staged scene is a callback that launches a level in English,
 * plays moves through the game's own matching call, and advances the runtime to the moment wanted.
 * When the launched object is not the expected game, the callback leaves without making a move.
 */
#include "Games/12_ShadowPairs/ShadowPairsTourShots.h"

#include "Engine/Testing/Runtime.h"
#include "Engine/Tour/Tour.h"
#include "Games/12_ShadowPairs/ShadowMatchPairsGame.h"
#include "Games/BilingualTourShots.h"

namespace KidGameTavlo::Games::ShadowPairs
{
void RegisterShadowPairsTourShots()
{
    AddBilingualLevelShots("shadowpairs", "12_Game", ShadowMatchPairsGame::StaticLevelCount());
    Engine::TourRegistry::Shared().Add(
        {"shadowpairs_joined", [](Engine::Testing::Runtime& rt)
         {
             auto* game = dynamic_cast<ShadowMatchPairsGame*>(
                 LaunchInLanguage(rt, Core::KidLanguage::English, "12_Game", 4));
             if (!game) return;
             // Both the selection and the right-hand list are read afresh for each pair, so every
             // round depends on the previous match having moved the selection on.
             for (int pair = 0; pair < 3; ++pair)
                 for (const auto& right : game->RightNodes())
                     if (game->SelectedLeft() && right->key == game->SelectedLeft()->key)
                     {
                         game->TryMatchRight(right);
                         // Leaving the inner loop at once limits a round to one match, even though
                         // the selection may have changed.
                         break;
                     }
             rt.StepSeconds(0.3);
         }});
    // A wrong shadow rocks: the frame near its widest swing.
    Engine::TourRegistry::Shared().Add({"shadowpairs_wrong_wobble", [](Engine::Testing::Runtime& rt)
                                        {
                                            auto* game = dynamic_cast<ShadowMatchPairsGame*>(LaunchInLanguage(
                                                rt, Core::KidLanguage::English, "12_Game", 0));
                                            if (!game || !game->SelectedLeft()) return;
                                            for (const auto& right : game->RightNodes())
                                                if (right->key != game->SelectedLeft()->key)
                                                {
                                                    game->TryMatchRight(right);
                                                    break;
                                                }
                                            rt.Step(2);
                                        }});
}
} // namespace KidGameTavlo::Games::ShadowPairs

#include "Games/08_CountAndFeed/CountAndFeedGame.h"

namespace KidGameTavlo::Games::CountAndFeed
{
const std::vector<LevelSpec>& CountAndFeedGame::Levels()
{
    static const std::vector<LevelSpec> levels{
        {"Cho cún ăn 2 cục xương", "Feed Puppy 2 Bones", "mem_puppy"},
        {"Cho mèo ăn 3 bánh cá", "Feed Kitty 3 Fish Treats", "mem_kitten"},
        {"Cho gấu trúc ăn 3 đốt tre", "Feed Panda 3 Bamboos", "mem_panda"},
        {"Cho thỏ ăn 4 củ cải hồng", "Feed Bunny 4 Radishes", "bunny"},
        {"Cho gấu ăn 5 hũ mật ong", "Feed Bear 5 Honey Jars", "bear"},
    };
    return levels;
}
} // namespace KidGameTavlo::Games::CountAndFeed

// A private folder for one run's throw-away files (the screenshot tour's progress), in the
// system's temporary folder:
//   - made with mkdtemp: "<prefix>-<pid>-XXXXXX", an unpredictable name, mode 0700, never an
//     existing folder or link that someone else prepared
//   - removed with everything in it when the ScratchFolder goes
//   - a run that crashed leaves its folder behind: making the next one removes every
//     "<prefix>-<pid>-*" (or "<prefix>-<pid>") folder of this user whose process no longer runs
//
//   ScratchFolder scratch("tavlo-tour");
//   if (scratch.Ok()) DataFolder::SetPath(scratch.Path());
#pragma once

#include <string>
#include <string_view>

namespace KidGameTavlo::Engine
{
class ScratchFolder
{
public:
    explicit ScratchFolder(std::string_view prefix);
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    bool Ok() const { return !_path.empty(); }
    // "" when the folder could not be made (logged).
    const std::string& Path() const { return _path; }

    // Removes what crashed runs left: "<prefix>-<pid>-*" folders in temporaryFolder owned by
    // this user whose pid no longer runs. Links and others' folders are left alone.
    static void RemoveStale(const std::string& temporaryFolder, std::string_view prefix);

private:
    std::string _path;
};
} // namespace KidGameTavlo::Engine

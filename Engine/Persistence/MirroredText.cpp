/*
 * Keeps one text in two places and decides at load which copy to use. Because Load prefers the
 * file, Save must not leave an older file in front of a newer preference copy, and its order of
 * steps serves that: preference first, then the file, then the cleanup if the file failed.
 */
#include "Engine/Persistence/MirroredText.h"

#include "Engine/Base/Log.h"
#include "Engine/Persistence/DataFolder.h"
#include "Engine/Persistence/FileSystem.h"
#include "Engine/Persistence/PlayerPrefs.h"

namespace KidGameTavlo::Engine
{
MirroredText::Loaded MirroredText::Load(const std::function<bool(std::string_view)>& accept) const
{
    Loaded result;
    std::string fileText;
    if (DataFolder::ReadAllText(_fileName, fileText) && !fileText.empty())
    {
        // An empty accept function takes whatever non-empty text was read.
        if (!accept || accept(fileText))
        {
            result.text = std::move(fileText);
            result.source = Source::File;
            return result;
        }
        ++result.rejected;
    }
    if (PlayerPrefs::HasKey(_prefsKey))
    {
        std::string prefText = PlayerPrefs::GetString(_prefsKey);
        if (!prefText.empty())
        {
            if (!accept || accept(prefText))
            {
                result.text = std::move(prefText);
                result.source = Source::Preference;
                return result;
            }
            ++result.rejected;
        }
    }
    return result;
}

bool MirroredText::Save(std::string_view text) const
{
    PlayerPrefs::SetString(_prefsKey, text);
    const bool prefSaved = PlayerPrefs::Save();
    if (!prefSaved) LogWarning(_tag, "could not write the preference copy");
    if (DataFolder::WriteAllText(_fileName, text)) return true;
    // The old file goes only once the preference copy is on disk; if both writes failed, it may be
    // the last saved copy and has to stay.
    if (prefSaved && DataFolder::Exists(_fileName))
    {
        const std::string& folder = DataFolder::Path();
        DataFolder::FileSystem().Remove(folder.empty()         ? _fileName
                                        : folder.back() == '/' ? folder + _fileName
                                                               : folder + "/" + _fileName);
    }
    LogWarning(_tag, "could not write " + _fileName + "; the preference copy holds the data");
    return false;
}
} // namespace KidGameTavlo::Engine

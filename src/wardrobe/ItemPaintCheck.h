#pragma once
#include <string>
#include <vector>

// For `--check`: every item's paints (EquippableItem's `paints`, in the templates and scenes
// of a content folder) must be paint texts, and every region they colour must be marked by
// at least one of the item's pictures (the SVGs its layers show), else a colour a child picks
// would change nothing. Each error names the file, the field, the item and the region.
class ItemPaintCheck {
  public:
    static std::vector<std::string> CheckContent(const std::string& contentFolder);
};

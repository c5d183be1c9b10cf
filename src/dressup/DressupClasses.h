#pragma once

// Registers the dress-up screen (and the wardrobe, lock, advertising, link and scene
// classes it builds on); safe to call more than once.
void RegisterDressupClasses();

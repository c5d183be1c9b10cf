#pragma once

// Registers the advertising behaviours (and the framework beneath); safe to call more than once.
void RegisterAdsClasses();

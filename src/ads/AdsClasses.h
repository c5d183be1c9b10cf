#pragma once

// Registers the advertising behaviours (and the framework beneath); safe to call more than once.
void RegisterAdsClasses();

// Tests only: the advertising state is process-wide (the initialisation, the interstitial
// and its pause, the test panel's text) and would carry over from one test to the next.
void ResetAdsForTests();

#pragma once
#include "platform/app/Application.h"

// The game's names for the engine layer: "Dolly Dress Up" by default (a build setting) in the
// window title and the pictures' names, "dressup" before its messages and as its data folder.
inline eng::AppIdentity GameIdentity() {
    return {DRESSUP_PRODUCT_NAME, "dressup", "dressup"};
}

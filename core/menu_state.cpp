/*
 * Defines the storage for the menu values listed in MENU_STATE.
 */
#include "core/menu_state.h"

KL_DEFINE_STATE(MenuState, MENU_STATE)

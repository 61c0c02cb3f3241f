/*
 * Defines the interface's destructor out of line, for every implementation to share.
 */
#include "platform/LoginItem.h"

LoginItem::~LoginItem() = default;

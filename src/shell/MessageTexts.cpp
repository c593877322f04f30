/*
 * Builds message texts by putting a number into the language text looked up by its key.
 */
#include "shell/MessageTexts.h"

#include "platform/ui/CResourceManager.h"
#include "platform/ui/NumberInText.h"

namespace ostrel {

CDuiString MessageTexts::FormatNumber(const char* key, int value) {
  return CDuiString(NumberInText(CResourceManager::GetInstance()->GetText(key).str(), value));
}

}  // namespace ostrel

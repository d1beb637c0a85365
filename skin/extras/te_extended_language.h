#pragma once
// A drop-down list of the system's languages, chosen by language id.

#include "platform/system/Locales.h"
#include "skin/extras/te_extended_controls.h"

namespace tarvel {

class TTeLanguageComboBox : public TTeExtraComboBox {
    TARVEL_CLASS(TTeLanguageComboBox, TTeExtraComboBox)

public:
    explicit TTeLanguageComboBox(TComponent* owner);

    // The id of the chosen language; 0 with none chosen.
    LANGID GetLangID() const;
    // Chooses the first language of that id; an id not in the list raises
    // "Unknown Language ID" and leaves the choice as it was.
    void SetLangID(LANGID id);
    // Four upper-case hex digits, "0804"; empty with none chosen.
    String GetLangIdAsString() const;

protected:
    // Lists the languages and chooses the user's.
    void CreateWnd() override;
};

}  // namespace tarvel

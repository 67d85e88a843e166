// The launcher window as designed: every position and size in twips, 15 to a pixel at 96 DPI.

#include "launcher/core/Form1Description.h"

#include <iterator>

#include "resources/resource.h"

namespace {

// COLOR_BTNTEXT: black in the standard scheme, but it follows the user's colours.
constexpr ColorValue kButtonTextColor = kSystemColorFlag | 18u;

// Listed by tab index: Command1 takes the focus when the window opens.
constexpr ControlDescription kForm1Controls[] = {
    PictureButton(IDC_COMMAND1, 0, {1920, 5040, 1215, 1095}, L"READY FOR ACTION", IDI_COMMAND1),
    TextField(IDC_TEXT1, 1, {1680, 6240, 4935, 285},
              L"   SELECT YOUR DIFFICULTY SETTING AND START ROCKIN !", L"ROCKIN!"),
    PictureButton(IDC_COMMAND2, 2, {3600, 5040, 1215, 1095}, L"LET'S KICK SOME ASS", IDI_COMMAND2),
    // The default button: Enter presses it wherever the focus is not on another button.
    PictureButton(IDC_COMMAND3, 3, {5160, 5040, 1215, 1095}, L"IMPOSSIBLE!", IDI_COMMAND3, true),
};

static_assert(std::size(kForm1Controls) <= kMaxControls);

}  // namespace

const FormDescription kForm1 = {
    L"GROMEL: BY PELLITOR",     // caption
    8985,                       // client width
    6675,                       // client height
    kButtonTextColor,           // background colour
    IDR_BACKGROUND,             // picture, drawn at the top left
    IDI_APP,                    // icon
    kForm1Controls,             // the controls, listed by tab index
    std::size(kForm1Controls),  // how many there are
};

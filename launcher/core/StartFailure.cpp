// Hints for the failures players meet when the game is started: it is not there, it is not a
// program this Windows runs, Windows keeps the launcher from opening it, or Windows starts it only
// as administrator.

#include "launcher/core/StartFailure.h"

namespace {

constexpr wchar_t kNotFound[] =
    L"The launcher looks for the game at %s and nowhere else. Install the game there, then try "
    L"again.";
constexpr wchar_t kNotAProgram[] =
    L"The file at %s is not a program this Windows can run (the game's DOS version does not run "
    L"on 64-bit Windows). Install a Windows version of the game there.";
constexpr wchar_t kNoAccess[] =
    L"Windows did not let the launcher open %s. It may be a folder, your account may not be "
    L"allowed to run it, or another program may be holding it.";
// Windows asks for elevation where the game's own manifest does, or where the Compatibility tab
// says to run it as administrator; the launcher cannot tell which, and cannot elevate it.
constexpr wchar_t kNeedsAdministrator[] =
    L"Windows starts the game at %s only as administrator: the game asks for that itself, or "
    L"\"Run this program as an administrator\" is set on the Compatibility tab of its Properties. "
    L"Clear that setting if it is set; if the game itself asks, start the launcher as "
    L"administrator.";

}  // namespace

const wchar_t* StartFailureHint(std::uint32_t systemError) noexcept {
    using namespace StartError;
    switch (systemError) {
    case kFileNotFound:
    case kPathNotFound: return kNotFound;
    case kBadFormat:
    case kBadExeFormat:
    case kExeMachineTypeMismatch: return kNotAProgram;
    case kAccessDenied:
    case kSharingViolation:
    case kLockViolation: return kNoAccess;
    case kElevationRequired: return kNeedsAdministrator;
    }
    if (systemError >= kInvalidStartingCodeseg && systemError <= kInfLoopInRelocChain)
        return kNotAProgram;
    return nullptr;
}

#pragma once
// The slots of a module's import table, where the loader has bound each imported function: what
// the tests' and the benchmarks' hooks point at functions of their own, in one module only.

#include <windows.h>

// Calls visit(dll, function, slot) for each function that the module imports by name, with the
// slot that the module calls it through.
template <class Visit>
void ForEachImportSlot(HMODULE module, Visit&& visit) {
    auto* const base = reinterpret_cast<BYTE*>(module);
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY& imports =
        nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    for (auto* dll =
             reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(base + imports.VirtualAddress);
         dll->Name; ++dll) {
        const auto* dllName = reinterpret_cast<const char*>(base + dll->Name);
        const auto* names =
            reinterpret_cast<const IMAGE_THUNK_DATA*>(base + dll->OriginalFirstThunk);
        auto* slots = reinterpret_cast<IMAGE_THUNK_DATA*>(base + dll->FirstThunk);
        for (; names->u1.AddressOfData; ++names, ++slots) {
            if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal)) continue;
            const auto* byName =
                reinterpret_cast<const IMAGE_IMPORT_BY_NAME*>(base + names->u1.AddressOfData);
            visit(dllName, reinterpret_cast<const char*>(byName->Name), slots->u1.Function);
        }
    }
}

// Points a slot at another function; false where its page could not be made writable.
inline bool Repoint(ULONG_PTR& slot, const void* function) noexcept {
    DWORD protection = 0;
    if (!VirtualProtect(&slot, sizeof slot, PAGE_READWRITE, &protection)) return false;
    slot = reinterpret_cast<ULONG_PTR>(function);
    VirtualProtect(&slot, sizeof slot, protection, &protection);
    return true;
}

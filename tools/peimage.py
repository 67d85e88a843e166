"""A small reader of 32-bit PE files: headers, imported DLLs and resources, for checking our exe."""

import struct

RT_ICON, RT_RCDATA, RT_GROUP_ICON, RT_VERSION, RT_MANIFEST = 3, 10, 14, 16, 24
RESOURCE_TYPES = {RT_ICON: "icons", RT_RCDATA: "picture (RCDATA)", RT_GROUP_ICON: "icon groups",
                  RT_VERSION: "version", RT_MANIFEST: "manifest"}

IMAGE_FILE_MACHINE_I386 = 0x14C
IMAGE_SUBSYSTEM_WINDOWS_GUI = 2
IMAGE_DLLCHARACTERISTICS_DYNAMIC_BASE = 0x0040
IMAGE_DLLCHARACTERISTICS_NX_COMPAT = 0x0100
_IMPORT, _RESOURCE, _RELOCATION = 1, 2, 5


class PeImage:
    def __init__(self, data):
        self.data = data
        pe = struct.unpack_from("<I", data, 0x3C)[0]
        if data[pe:pe + 4] != b"PE\0\0":
            raise ValueError("not a PE file")
        (self.machine, sections, self.timestamp, _, _, optional_size,
         _) = struct.unpack_from("<HHIIIHH", data, pe + 4)
        optional = pe + 24
        if struct.unpack_from("<H", data, optional)[0] != 0x10B:
            raise ValueError("not a 32-bit image")
        self.image_base = struct.unpack_from("<I", data, optional + 28)[0]
        self.image_size = struct.unpack_from("<I", data, optional + 56)[0]
        self.subsystem, self.dll_characteristics = struct.unpack_from("<HH", data, optional + 68)
        directories = optional + 96
        self._directories = [struct.unpack_from("<II", data, directories + 8 * i) for i in range(16)]
        table = optional + optional_size
        self.sections = [struct.unpack_from("<8sIIII", data, table + 40 * i) for i in range(sections)]
        rsrc = self._directories[_RESOURCE][0]
        self.resources = self._resource_directory(self._offset(rsrc), self._offset(rsrc)) if rsrc else {}

    @classmethod
    def read(cls, path):
        with open(path, "rb") as f:
            return cls(f.read())

    @property
    def image_range(self):
        """The addresses the image occupies when loaded at its preferred base."""
        return self.image_base, self.image_base + self.image_size

    @property
    def has_relocations(self):
        return self._directories[_RELOCATION][1] > 0

    def _offset(self, rva):
        for _, virtual_size, virtual_address, raw_size, raw_pointer in self.sections:
            if virtual_address <= rva < virtual_address + max(virtual_size, raw_size):
                return rva - virtual_address + raw_pointer
        raise ValueError(f"RVA {rva:#x} lies in no section")

    def _string(self, rva):
        start = self._offset(rva)
        return self.data[start:self.data.index(b"\0", start)].decode("ascii")

    def imported_dlls(self):
        """The names of the DLLs that the loader maps for the image, as its import table spells them."""
        names, at = [], self._offset(self._directories[_IMPORT][0])
        while True:
            descriptor = struct.unpack_from("<IIIII", self.data, at)
            if not any(descriptor):
                return names
            names.append(self._string(descriptor[3]))
            at += 20

    def _resource_directory(self, base, at):
        named, ids = struct.unpack_from("<HH", self.data, at + 12)
        entries = {}
        for i in range(named + ids):
            name, target = struct.unpack_from("<II", self.data, at + 16 + 8 * i)
            key = name if not name & 0x80000000 else f"name@{name & 0x7FFFFFFF:#x}"
            if target & 0x80000000:
                entries[key] = self._resource_directory(base, base + (target & 0x7FFFFFFF))
            else:
                rva, size, _, _ = struct.unpack_from("<IIII", self.data, base + target)
                entries[key] = self.data[self._offset(rva):self._offset(rva) + size]
        return entries

    def resource_ids(self, kind):
        return sorted(self.resources.get(kind, {}))

    def resource(self, kind, resource_id):
        """The resource's bytes, in whichever language it is stored."""
        return next(iter(self.resources[kind][resource_id].values()))

    def resource_languages(self, kind, resource_id):
        return sorted(self.resources[kind][resource_id])

    def resource_sizes(self):
        """{resource type: total bytes of its data}."""
        return {kind: sum(len(data) for languages in ids.values() for data in languages.values())
                for kind, ids in self.resources.items()}


def icon_group(data):
    """The entries of an icon group: width, height, colours, bit count, icon id."""
    _, kind, count = struct.unpack_from("<HHH", data, 0)
    if kind != 1:
        raise ValueError("not an icon group")
    entries = []
    for i in range(count):
        w, h, colors, _, _, bits, size, icon_id = struct.unpack_from("<BBBBHHIH", data, 6 + 14 * i)
        entries.append({"width": w or 256, "height": h or 256, "colors": colors, "bits": bits,
                        "size": size, "id": icon_id})
    return entries


def icon_image_header(data):
    """(width, height, bit count) of an icon image; PNG images report their size and 32 bits."""
    if data[:8] == b"\x89PNG\r\n\x1a\n":
        width, height = struct.unpack_from(">II", data, 16)
        return width, height, 32
    _, width, height, _, bits = struct.unpack_from("<IiiHH", data, 0)
    return width, height // 2, bits  # an icon's DIB holds the colour image and the mask


def _version_block(data, at):
    """One VS_VERSIONINFO-style block: (key, value, children, end)."""
    length, value_length, kind = struct.unpack_from("<HHH", data, at)
    end = at + length
    key_end = at + 6
    while data[key_end:key_end + 2] != b"\0\0":
        key_end += 2
    key = data[at + 6:key_end].decode("utf-16-le")
    cursor = (key_end + 2 + 3) & ~3
    if kind == 1:  # text, its length in characters
        value = data[cursor:cursor + 2 * value_length].decode("utf-16-le").rstrip("\0")
        cursor += 2 * value_length
    else:
        value = data[cursor:cursor + value_length]
        cursor += value_length
    cursor = (cursor + 3) & ~3
    children = []
    while cursor < end:
        child = _version_block(data, cursor)
        children.append(child)
        cursor = (child[3] + 3) & ~3
    return key, value, children, end


def version_info(data):
    """The fixed part as a dict, the strings per block name, and the translations."""
    key, value, children, _ = _version_block(data, 0)
    if key != "VS_VERSION_INFO":
        raise ValueError("not a version block")
    fields = struct.unpack_from("<13I", value, 0)
    fixed = dict(zip(["signature", "struct_version", "file_ms", "file_ls", "product_ms", "product_ls",
                      "flags_mask", "flags", "os", "type", "subtype", "date_ms", "date_ls"], fields))
    strings, translations = {}, []
    for child_key, _, grandchildren, _ in children:
        if child_key == "StringFileInfo":
            for table, _, entries, _ in grandchildren:
                strings[table] = {k: v for k, v, _, _ in entries}
        elif child_key == "VarFileInfo":
            for var_key, var_value, _, _ in grandchildren:
                if var_key == "Translation":
                    translations = list(struct.iter_unpack("<HH", var_value))
    return fixed, strings, translations


def single_icon_file(image, width, height, colors, bits):
    """An .ico file that holds one icon image (a DIB or PNG), for an image library to decode."""
    entry = struct.pack("<BBBBHHII", width % 256, height % 256, colors, 0, 1, bits, len(image), 22)
    return struct.pack("<HHH", 0, 1, 1) + entry + image


def ico_image(data, width, bits=None):
    """The image of that width (and bit count, if given) in an .ico file, as a one-image .ico."""
    for i in range(struct.unpack_from("<H", data, 4)[0]):
        w, h, colors, _, _, bit_count, length, offset = struct.unpack_from("<BBBBHHII", data,
                                                                          6 + 16 * i)
        if (w or 256) == width and bits in (None, bit_count):
            return single_icon_file(data[offset:offset + length], w or 256, h or 256, colors,
                                    bit_count)
    raise ValueError(f"no {width}-pixel image" + (f" of {bits} bits" if bits else ""))

"""A small reader of a PE file's resources: enough to check an exe's icons, version block and manifest."""

import struct

RT_ICON, RT_GROUP_ICON, RT_VERSION, RT_MANIFEST = 3, 14, 16, 24


class PeResources:
    def __init__(self, data):
        self.data = data
        pe = struct.unpack_from("<I", data, 0x3C)[0]
        if data[pe:pe + 4] != b"PE\0\0":
            raise ValueError("not a PE file")
        machine, sections, _, _, _, optional_size, _ = struct.unpack_from("<HHIIIHH", data, pe + 4)
        self.machine = machine
        optional = pe + 24
        magic = struct.unpack_from("<H", data, optional)[0]
        directories = optional + (96 if magic == 0x10B else 112)
        self.rsrc_rva = struct.unpack_from("<I", data, directories + 2 * 8)[0]
        table = optional + optional_size
        self.sections = [struct.unpack_from("<8sIIII", data, table + 40 * i) for i in range(sections)]
        self.tree = self._directory(self._offset(self.rsrc_rva), self._offset(self.rsrc_rva))

    def _offset(self, rva):
        for _, virtual_size, virtual_address, raw_size, raw_pointer in self.sections:
            if virtual_address <= rva < virtual_address + max(virtual_size, raw_size):
                return rva - virtual_address + raw_pointer
        raise ValueError(f"RVA {rva:#x} lies in no section")

    def _directory(self, base, at):
        named, ids = struct.unpack_from("<HH", self.data, at + 12)
        entries = {}
        for i in range(named + ids):
            name, target = struct.unpack_from("<II", self.data, at + 16 + 8 * i)
            key = name if not name & 0x80000000 else f"name@{name & 0x7FFFFFFF:#x}"
            if target & 0x80000000:
                entries[key] = self._directory(base, base + (target & 0x7FFFFFFF))
            else:
                rva, size, _, _ = struct.unpack_from("<IIII", self.data, base + target)
                entries[key] = self.data[self._offset(rva):self._offset(rva) + size]
        return entries

    def ids(self, kind):
        return sorted(self.tree.get(kind, {}))

    def get(self, kind, resource_id):
        """The resource's bytes, in whichever language it is stored."""
        languages = self.tree[kind][resource_id]
        return next(iter(languages.values()))

    def languages(self, kind, resource_id):
        return sorted(self.tree[kind][resource_id])


def icon_group(data):
    """The entries of an icon group: width, height, colours, bit count, icon id."""
    _, kind, count = struct.unpack_from("<HHH", data, 0)
    assert kind == 1
    entries = []
    for i in range(count):
        w, h, colors, _, planes, bits, size, icon_id = struct.unpack_from("<BBBBHHIH", data, 6 + 14 * i)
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


def _block(data, at):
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
        child = _block(data, cursor)
        children.append(child)
        cursor = (child[3] + 3) & ~3
    return key, value, children, end


def version_info(data):
    """The fixed part as a dict, and the strings per block name, and the translations."""
    key, value, children, _ = _block(data, 0)
    assert key == "VS_VERSION_INFO"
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

"""What pefile leaves to its user, for checking our exe: the resource tree as plain data, the
version strings as text, and icon groups and .ico files as one-image .ico files for Pillow."""

import struct

import pefile

RT_ICON, RT_GROUP_ICON = pefile.RESOURCE_TYPE["RT_ICON"], pefile.RESOURCE_TYPE["RT_GROUP_ICON"]


def resources(pe):
    """{type: {id: {language: bytes}}} of a parsed image; a named entry is keyed by its name."""
    def key(entry):
        return entry.id if entry.id is not None else str(entry.name)

    tree = {}
    directory = getattr(pe, "DIRECTORY_ENTRY_RESOURCE", None)
    for kind in directory.entries if directory else []:
        for item in kind.directory.entries:
            tree.setdefault(key(kind), {})[key(item)] = {
                language.id: pe.get_data(language.data.struct.OffsetToData,
                                         language.data.struct.Size)
                for language in item.directory.entries}
    return tree


def resource_sizes(pe):
    """{resource type: total bytes of its data}."""
    return {kind: sum(len(data) for languages in ids.values() for data in languages.values())
            for kind, ids in resources(pe).items()}


def only_language(tree, kind, resource_id):
    """The resource's bytes, in whichever language it is stored."""
    return next(iter(tree[kind][resource_id].values()))


def version_strings(pe):
    """{string table name: {key: value}} of the version block, as text."""
    return {table.LangID.decode(): {k.decode(): v.decode() for k, v in table.entries.items()}
            for info in pe.FileInfo[0] if info.Key == b"StringFileInfo"
            for table in info.StringTable}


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


def _ico_file(images):
    """An .ico file of (width, height, colours, bit count, image) tuples."""
    header = struct.pack("<HHH", 0, 1, len(images))
    offset, entries = len(header) + 16 * len(images), b""
    for width, height, colors, bits, image in images:
        entries += struct.pack("<BBBBHHII", width % 256, height % 256, colors, 0, 1, bits,
                               len(image), offset)
        offset += len(image)
    return header + entries + b"".join(image for *_, image in images)


def icon_file(tree, group):
    """The .ico file that the icon group and its images were made from, as Pillow reads it."""
    return _ico_file([(e["width"], e["height"], e["colors"], e["bits"],
                       only_language(tree, RT_ICON, e["id"]))
                      for e in icon_group(only_language(tree, RT_GROUP_ICON, group))])


def ico_image(data, width, bits=None):
    """The image of that width (and bit count, if given) in an .ico file, as a one-image .ico;
    Pillow picks an image by its size alone."""
    for i in range(struct.unpack_from("<H", data, 4)[0]):
        w, h, colors, _, _, bit_count, length, offset = struct.unpack_from("<BBBBHHII", data,
                                                                          6 + 16 * i)
        if (w or 256) == width and bits in (None, bit_count):
            return _ico_file([(w or 256, h or 256, colors, bit_count,
                               data[offset:offset + length])])
    raise ValueError(f"no {width}-pixel image" + (f" of {bits} bits" if bits else ""))


def file_version(pe):
    """The version block's file version as the manifest spells it, "1.0.0.1"."""
    fixed = pe.VS_FIXEDFILEINFO[0]
    return ".".join(str(n) for n in (fixed.FileVersionMS >> 16, fixed.FileVersionMS & 0xFFFF,
                                     fixed.FileVersionLS >> 16, fixed.FileVersionLS & 0xFFFF))

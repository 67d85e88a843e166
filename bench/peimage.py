"""What an exe's bytes are spent on: the size of each kind of resource it embeds."""

import struct

RESOURCE_TYPES = {3: "icons", 10: "picture (RCDATA)", 14: "icon groups", 16: "version",
                  24: "manifest"}


def resource_sizes(path):
    """{resource type id: total bytes of its data}, from the exe's .rsrc section."""
    data = path.read_bytes()
    pe = struct.unpack_from("<I", data, 0x3C)[0]
    sections = struct.unpack_from("<H", data, pe + 6)[0]
    optional_size = struct.unpack_from("<H", data, pe + 20)[0]
    table = pe + 24 + optional_size
    rsrc = None
    for i in range(sections):
        name, _, _, _, raw_offset = struct.unpack_from("<8sIIII", data, table + 40 * i)
        if name.rstrip(b"\0") == b".rsrc":
            rsrc = raw_offset
    if rsrc is None:
        return {}

    def entries(directory):
        named, numbered = struct.unpack_from("<HH", data, rsrc + directory + 12)
        for i in range(named + numbered):
            yield struct.unpack_from("<II", data, rsrc + directory + 16 + 8 * i)

    def data_bytes(offset):
        # The top bit marks a subdirectory (name, then language); a leaf gives the data's size.
        if offset & 0x80000000:
            return sum(data_bytes(child) for _, child in entries(offset & 0x7FFFFFFF))
        return struct.unpack_from("<I", data, rsrc + offset + 4)[0]

    return {type_id: data_bytes(offset) for type_id, offset in entries(0)}

"""Where an exe's Authenticode signature is, read by the tests themselves and not by the release's
own reader: the certificate table's directory entry, the table, and the DER in its first entry."""

import pefile

SECURITY = pefile.DIRECTORY_ENTRY["IMAGE_DIRECTORY_ENTRY_SECURITY"]
WIN_CERTIFICATE_HEADER = 8  # dwLength, wRevision, wCertificateType


def certificate_table(exe):
    """Where the certificate table's directory entry is, and the table's offset and size."""
    pe = pefile.PE(data=exe, fast_load=True)
    directory = pe.OPTIONAL_HEADER.DATA_DIRECTORY[SECURITY]
    return directory.get_file_offset(), directory.VirtualAddress, directory.Size


def der_length(data):
    """The length of the DER value at the start of data, header included."""
    if data[1] < 0x80:
        return 2 + data[1]
    count = data[1] & 0x7F
    return 2 + count + int.from_bytes(data[2:2 + count], "big")


def signature_span(exe):
    """Where the signature's DER starts and ends in the exe: the table's first entry is a
    WIN_CERTIFICATE, its header, then the DER, then padding."""
    _, offset, _ = certificate_table(exe)
    start = offset + WIN_CERTIFICATE_HEADER
    return start, start + der_length(exe[start:])

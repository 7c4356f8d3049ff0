"""Writes the unsigned catalog of one module, for osslsigncode to sign.

usage: make_catalog.py MODULE CATALOG [sha1|sha256]
"""

import hashlib
import struct
import sys
from pathlib import Path

SIGNED_DATA = "1.2.840.113549.1.7.2"
TRUST_LIST = "1.3.6.1.4.1.311.10.1"
CATALOG_LIST = "1.3.6.1.4.1.311.12.1.1"
CATALOG_LIST_MEMBER = "1.3.6.1.4.1.311.12.1.2"
MEMBER_INFO = "1.3.6.1.4.1.311.12.2.2"
INDIRECT_DATA = "1.3.6.1.4.1.311.2.1.4"
PROGRAM_IMAGE = "1.3.6.1.4.1.311.2.1.15"
DIGESTS = {"sha1": "1.3.14.3.2.26", "sha256": "2.16.840.1.101.3.4.2.1"}
PROGRAM_SUBJECT = "{C689AAB8-8E78-11D0-8C47-00C04FC295EE}"
SUBJECT_VERSION = b"\x02\x00"
MADE_AT = b"200101000000Z"  # fixed, so that the same module gives the same list

INTEGER, BITS, OCTETS, NULL, OID, UTC_TIME, BMP_STRING = 2, 3, 4, 5, 6, 0x17, 0x1E
SEQUENCE, SET, IMPLICIT, EXPLICIT = 0x30, 0x31, 0x80, 0xA0


def der(tag, *parts):
    value = b"".join(parts)
    length = len(value).to_bytes((len(value).bit_length() + 7) // 8 or 1, "big")
    return bytes([tag]) + (length if len(value) < 0x80 else bytes([0x80 | len(length)]) + length) + value


def oid(text):
    first, second, *others = map(int, text.split("."))
    value = bytearray([40 * first + second])
    for arc in others:
        value += bytes(0x80 | arc >> shift & 0x7F for shift in (21, 14, 7) if arc >> shift) + bytes([arc & 0x7F])
    return der(OID, value)


def authenticode_digest(image, algorithm):
    """Of all but the checksum, the entry of an embedded signature and that signature itself."""
    headers = struct.unpack_from("<I", image, 0x3C)[0]
    is_64_bit = struct.unpack_from("<H", image, headers + 24)[0] == 0x20B
    checksum, entry = headers + 88, headers + (168 if is_64_bit else 152)
    end = struct.unpack_from("<I", image, entry)[0] or len(image)
    covered = image[:checksum] + image[checksum + 4 : entry] + image[entry + 8 : end]
    return hashlib.new(algorithm, covered + bytes(-end % 8)).digest()


def describe(module, algorithm):
    no_link = der(EXPLICIT, der(EXPLICIT | 2, der(IMPLICIT)))
    kind = der(SEQUENCE, oid(PROGRAM_IMAGE), der(SEQUENCE, der(BITS, b"\0"), no_link))
    digest = der(OCTETS, authenticode_digest(Path(module).read_bytes(), algorithm))
    return der(SEQUENCE, kind, der(SEQUENCE, der(SEQUENCE, oid(DIGESTS[algorithm]), der(NULL)), digest))


def attribute(kind, value):
    return der(SEQUENCE, oid(kind), der(SET, value))


def main(module, catalog, algorithm="sha1"):
    description = describe(module, algorithm)
    tag = (Path(module).name.lower() + "\0").encode("utf-16-le")
    info = der(SEQUENCE, der(BMP_STRING, PROGRAM_SUBJECT.encode("utf-16-be")), der(INTEGER, SUBJECT_VERSION))
    attributes = sorted([attribute(MEMBER_INFO, info), attribute(INDIRECT_DATA, description)])
    members = der(SEQUENCE,
                  der(SEQUENCE, oid(CATALOG_LIST)),
                  der(OCTETS, hashlib.sha256(description).digest()[:16]),
                  der(UTC_TIME, MADE_AT),
                  der(SEQUENCE, oid(CATALOG_LIST_MEMBER), der(NULL)),
                  der(SEQUENCE, der(SEQUENCE, der(OCTETS, tag), der(SET, *attributes))))
    content = der(SEQUENCE, oid(TRUST_LIST), der(EXPLICIT, members))
    signed_data = der(SEQUENCE, der(INTEGER, b"\x01"), der(SET), content, der(SET))
    Path(catalog).write_bytes(der(SEQUENCE, oid(SIGNED_DATA), der(EXPLICIT, signed_data)))


if __name__ == "__main__":
    main(*sys.argv[1:])

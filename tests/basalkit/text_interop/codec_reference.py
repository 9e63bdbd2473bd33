#!/usr/bin/python3
"""Expected results of the text codecs, computed with Python's own codecs.

Prints one case per line, tab-separated; texts are hex of UTF-16BE units (lone surrogates kept),
bytes plain hex:
  E  name codec text minBytes maxBytes withBom terminated strict expected-bytes|THROW
  D  name codec bytes maxBytes stopAtNull strict expected-text|THROW
  G  name bytes text expected-codec
"""

import codecs
import sys

# Our codec -> (Python codec, byte-order mark, code unit size). Plain UTF-16 encodes little-endian.
CODECS = {
    "ascii": ("ascii", b"", 1),
    "latin1": ("latin-1", b"", 1),
    "cp1252": ("cp1252", b"", 1),
    "utf8": ("utf-8", codecs.BOM_UTF8, 1),
    "utf16": ("utf-16-le", codecs.BOM_UTF16_LE, 2),
    "utf16Be": ("utf-16-be", codecs.BOM_UTF16_BE, 2),
    "utf16Le": ("utf-16-le", codecs.BOM_UTF16_LE, 2),
    "utf32Be": ("utf-32-be", codecs.BOM_UTF32_BE, 4),
    "utf32Le": ("utf-32-le", codecs.BOM_UTF32_LE, 4),
}
UTF = {"utf8", "utf16", "utf16Be", "utf16Le", "utf32Be", "utf32Le"}
# Decoders that give lone surrogates as they are; the UTF-16 decoders reject them.
PASS_SURROGATES = {"utf8", "utf32Be", "utf32Le"}

TEXTS = [
    "",
    "Plain Title 7",
    "Caf\u00e9 Ol\u00e9",
    "\u201cSmart\u201d quotes \u2013 \u20ac5 \u2122",
    "Stra\u00dfe \u00d6lm\u00fchle",
    "\u0100 and \u0133",
    "\u65e5\u672c\u8a9e",
    "\U0001f600 and \U0001f3b5",
    "\x81\x8d\x8f\x90\x9d",
    "nul\x00inside",
    "\ufeffmarked",
    "\ud800A",
    "A\udc00",
]

# Bytes that are invalid or incomplete for a codec, where Python drops exactly what we drop.
INVALID = {
    "ascii": ["80", "41FF42", "7F80"],
    "cp1252": ["81", "8D", "8F", "90", "9D", "41819D42"],
    "utf8": ["C341", "E282", "41E282", "F4908080", "F5808041", "80BF41", "FFFE41", "C3", "F09F98",
             "E28241", "EDA080", "EDA080EDB080", "41EFBBBF42"],
    "utf16Be": ["004100", "D83D0041", "DC000041", "0041D83D", "D83DDE00DE00"],
    "utf16Le": ["410042", "3DD84100", "00DC4100", "41003DD8", "3DD800DE00DE"],
    "utf32Be": ["00110000", "0000D80000000041", "000041", "FFFFFFFF00000041"],
    "utf32Le": ["00001100", "00D8000041000000", "410000", "0000FEFF"],
}


def text_hex(text):
    return text.encode("utf-16-be", "surrogatepass").hex()


def lenient(error):
    """Surrogates pass, anything else invalid is dropped."""
    try:
        return codecs.lookup_error("surrogatepass")(error)
    except UnicodeError:
        return ("", error.end)


codecs.register_error("reference-lenient", lenient)


def encode(codec, text, min_bytes, max_bytes, with_bom, terminated, strict):
    name, bom, unit = CODECS[codec]
    errors = "surrogatepass" if codec in UTF else "strict"
    if min_bytes != -1 and max_bytes >= 0:
        min_bytes = min(min_bytes, max_bytes)
    mark = bom if with_bom else b""
    terminator = unit if terminated else 0
    if max_bytes >= 0:
        if len(mark) + terminator > max_bytes:
            return bytes(max_bytes)
        budget = max_bytes - len(mark) - terminator
    else:
        budget = 0x7FFFFFFF - len(mark) - terminator
    out = bytearray(mark)
    for ch in text:
        if budget <= 0:
            break
        try:
            chunk = ch.encode(name, errors)
        except UnicodeEncodeError:
            if strict:
                return None
            continue
        if len(chunk) <= budget:
            out += chunk
        budget -= len(chunk)
    out += bytes(terminator)
    if min_bytes != -1 and len(out) < min_bytes:
        out += bytes(min_bytes - len(out))
    return bytes(out)


def decode(codec, data, max_bytes, stop_at_null, strict, python_name=None):
    name = python_name or CODECS[codec][0]
    if max_bytes >= 0:
        data = data[:max_bytes]
    utf = codec in PASS_SURROGATES
    try:
        text = data.decode(name, ("surrogatepass" if utf else "strict") if strict else
                           ("reference-lenient" if utf else "ignore"))
    except UnicodeDecodeError:
        return None
    text = text.lstrip("\ufeff")
    if stop_at_null:
        text = text.split("\x00")[0]
    return text


def encoded(codec, text):
    """The text in the codec, unencodable characters left out."""
    name = CODECS[codec][0]
    return text.encode(name, "surrogatepass" if codec in UTF else "ignore")


def main():
    out = sys.stdout
    count = 0

    def emit(kind, *fields):
        nonlocal count
        count += 1
        out.write("\t".join([kind, "%s %d" % (fields[0], count)] + [str(f) for f in fields[1:]]) + "\n")

    budgets = [(-1, m) for m in (-1, 0, 1, 2, 3, 4, 5, 7, 10, 17)] + [(12, -1), (6, 4), (0, -1), (9, 9)]
    for codec in CODECS:
        for t, text in enumerate(TEXTS):
            for with_bom in (False, True):
                for terminated in (False, True):
                    for strict, cases in ((False, budgets), (True, [(-1, -1), (-1, 5)])):
                        for min_bytes, max_bytes in cases:
                            result = encode(codec, text, min_bytes, max_bytes, with_bom, terminated, strict)
                            emit("E", "encode %s text%d" % (codec, t), codec, text_hex(text), min_bytes,
                                 max_bytes, int(with_bom), int(terminated), int(strict),
                                 "THROW" if result is None else result.hex())

    def decode_cases(codec, data, label, python_name=None):
        for max_bytes in (-1, 3, 6):
            for stop in (False, True):
                result = decode(codec, data, max_bytes, stop, False, python_name)
                emit("D", "decode %s %s" % (codec, label), codec, data.hex(), max_bytes, int(stop), 0,
                     text_hex(result))
            result = decode(codec, data, max_bytes, False, True, python_name)
            emit("D", "decode strict %s %s" % (codec, label), codec, data.hex(), max_bytes, 0, 1,
                 "THROW" if result is None else text_hex(result))

    for codec in CODECS:
        if codec == "utf16":
            continue
        bom = CODECS[codec][1]
        for t, text in enumerate(TEXTS):
            data = encoded(codec, text)
            decode_cases(codec, data, "text%d" % t)
            if bom:
                decode_cases(codec, bom + data, "marked text%d" % t)
        for i, digits in enumerate(INVALID.get(codec, [])):
            decode_cases(codec, bytes.fromhex(digits), "invalid%d" % i)
    for codec in ("ascii", "latin1", "cp1252"):
        decode_cases(codec, bytes(range(256)), "all bytes")
    # Plain UTF-16 reads the order from the mark.
    for t, text in enumerate(TEXTS):
        little = codecs.BOM_UTF16_LE + text.encode("utf-16-le", "surrogatepass")
        big = codecs.BOM_UTF16_BE + text.encode("utf-16-be", "surrogatepass")
        decode_cases("utf16", little, "little text%d" % t, "utf-16")
        decode_cases("utf16", big, "big text%d" % t, "utf-16")

    # Tag texts as taggers write them, and the codec they must be taken for.
    guesses = [
        ("Plain Title 7", "utf-8", b"", "utf8"),
        ("Caf\u00e9 del Sol", "latin-1", b"", "latin1"),
        ("Caf\u00e9", "latin-1", b"", "latin1"),
        ("Don\u2019t Stop \u2013 Live", "cp1252", b"", "cp1252"),
        ("\u201cQuoted\u201d", "cp1252", b"", "cp1252"),
        ("\u00d6lm\u00fchle Stra\u00dfe", "utf-8", b"", "utf8"),
        ("\u00d6lm\u00fchle Stra\u00dfe", "utf-16-le", codecs.BOM_UTF16_LE, "utf16Le"),
        ("\u00d6lm\u00fchle Stra\u00dfe", "utf-16-be", codecs.BOM_UTF16_BE, "utf16Be"),
        ("\u00d6lm\u00fchle Stra\u00dfe", "utf-16-le", b"", "utf16Le"),
        ("\u00d6lm\u00fchle Stra\u00dfe", "utf-16-be", b"", "utf16Be"),
        ("\u65e5\u672c\u8a9e\u306e\u30bf\u30a4\u30c8\u30eb", "utf-8", b"", "utf8"),
        ("\u65e5\u672c\u8a9e\u306e\u30bf\u30a4\u30c8\u30eb", "utf-16-le", codecs.BOM_UTF16_LE, "utf16Le"),
        ("\u0395\u03bb\u03bb\u03b7\u03bd\u03b9\u03ba\u03ac", "utf-16-le", b"", "utf16Le"),
        ("\u0395\u03bb\u03bb\u03b7\u03bd\u03b9\u03ba\u03ac", "utf-16-be", b"", "utf16Be"),
        ("\u00dcn\u00efc\u00f6d\u00e9", "utf-32-le", b"", "utf32Le"),
        ("\u00dcn\u00efc\u00f6d\u00e9", "utf-32-be", codecs.BOM_UTF32_BE, "utf32Be"),
        ("\U0001f600\U0001f3b5", "utf-32-be", b"", "utf32Be"),
        ("\U0001f600\U0001f3b5", "utf-8", b"", "utf8"),
    ]
    for i, (text, name, bom, expected) in enumerate(guesses):
        emit("G", "guess %s %s" % (name, "marked" if bom else "bare"), (bom + text.encode(name)).hex(),
             text_hex(text), expected)


if __name__ == "__main__":
    main()

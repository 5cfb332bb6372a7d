"""A Python program outside the suite: the shared library through ctypes, as the README shows."""
import ctypes
import sys


class Word(ctypes.Structure):
    _fields_ = [("text", ctypes.c_char_p), ("reading", ctypes.c_char_p),
                ("pos", ctypes.c_char), ("conj", ctypes.c_char),
                ("line", ctypes.c_size_t), ("offset", ctypes.c_size_t),
                ("length", ctypes.c_size_t)]


qor = ctypes.CDLL(sys.argv[1])
qor.qor_open.restype = ctypes.c_void_p
qor.qor_open.argtypes = [ctypes.c_char_p, ctypes.c_int, ctypes.c_char_p,
                         ctypes.POINTER(ctypes.c_void_p)]
qor.qor_words.restype = ctypes.POINTER(Word)
qor.qor_words.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_size_t,
                          ctypes.POINTER(ctypes.c_size_t), ctypes.POINTER(ctypes.c_void_p)]
qor.qor_free.argtypes = [ctypes.c_void_p]
qor.qor_close.argtypes = [ctypes.c_void_p]

analyser = qor.qor_open(sys.argv[2].encode(), 0, None, None)
text = "雨が降る。\n😀駅\n".encode()
count = ctypes.c_size_t()
words = qor.qor_words(analyser, text, len(text), ctypes.byref(count), None)
for w in words[:count.value]:
    print(w.line, f"{w.offset}+{w.length}", w.text.decode(), f"[{w.reading.decode()}]",
          w.pos.decode())
qor.qor_free(words)
qor.qor_close(analyser)

#!/usr/bin/env python3
"""Writes the shipped tables and samples of data/ in Shift-JIS with CR LF line ends.

Run it from anywhere: python3 data/make_tables.py. It rewrites kanaro.tbl, segment.tbl,
postbl1.tbl, postbl2.tbl, kan-standin.tbl, kangrade-standin.tbl, sample.txt and
sample-words.txt beside itself, and the EUC-JP sources of the stand-in word dictionary,
word-standin.edict and word-standin.kanjidic.
The tables are written from the readable lists below; README.md explains the code letters.
Python 3 standard library only.
"""

import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))


def sjis(text):
    return text.encode("cp932")


def write_lines(name, lines):
    """Each line is bytes; every line, the last included, ends in CR LF."""
    with open(os.path.join(HERE, name), "wb") as f:
        for line in lines:
            f.write(line + b"\r\n")


def full_width(text):
    """ASCII letters, digits and the space to their full-width forms."""
    out = []
    for ch in text:
        if ch == " ":
            out.append("\u3000")
        elif "!" <= ch <= "~":
            out.append(chr(ord(ch) - 0x21 + 0xFF01))
        else:
            out.append(ch)
    return "".join(out)


# ---------------------------------------------------------------- kanaro.tbl
# Two upper-case letters per kana, as the typing test writes its rows (KA SI TI TU HU).
# A vowel stands alone behind "-" so that the second letter is always the vowel; ん is NN;
# small kana keep the letters of their full-size kana, except っ, which has no vowel (XT).

HIRAGANA = (
    "ぁ-A あ-A ぃ-I い-I ぅ-U う-U ぇ-E え-E ぉ-O お-O "
    "かKA がGA きKI ぎGI くKU ぐGU けKE げGE こKO ごGO "
    "さSA ざZA しSI じZI すSU ずZU せSE ぜZE そSO ぞZO "
    "たTA だDA ちTI ぢDI っXT つTU づDU てTE でDE とTO どDO "
    "なNA にNI ぬNU ねNE のNO "
    "はHA ばBA ぱPA ひHI びBI ぴPI ふHU ぶBU ぷPU へHE べBE ぺPE ほHO ぼBO ぽPO "
    "まMA みMI むMU めME もMO ゃYA やYA ゅYU ゆYU ょYO よYO "
    "らRA りRI るRU れRE ろRO ゎWA わWA ゐWI ゑWE をWO んNN"
).split()


def kanaro_lines():
    entries = {}
    for item in HIRAGANA:
        kana, letters = item[0], item[1:]
        entries[sjis(kana)] = letters
        kata = chr(ord(kana) + 0x60)  # the katakana of the same syllable
        entries[sjis(kata)] = letters
    entries[sjis("ヴ")] = "VU"
    entries[sjis("ヵ")] = "KA"
    entries[sjis("ヶ")] = "KE"
    lines = [key + letters.encode("ascii") for key, letters in sorted(entries.items())]
    assert len(lines) <= 200, "super keeps at most 200 entries"
    assert all(len(line) == 4 for line in lines)
    return lines


# ---------------------------------------------------------------- segment.tbl
# word, pattern groups (count, p_o_s, conj); "_" is a blank conj (the word does not conjugate).
# Lines that share a first character stand together, a longer word before its prefix.

SEGMENT = [
    # auxiliaries and the copula
    ("ました", "2A# 1AH"),
    ("ません", "2A8 1AH"),
    ("ます", "2AH"),
    ("までに", "2P_ 1P_"),
    ("まで", "2P_"),
    ("また", "2C_"),
    ("でした", "24# 1AH"),
    ("でしょう", "34# 1AH"),
    ("です", "24H"),
    ("でも", "2C_"),
    ("で", "1P_"),
    ("だった", "249 1AH"),
    ("だろう", "248 1AH"),
    ("だから", "3C_"),
    ("だ", "14H"),
    ("なかった", "3A9 1AH"),
    ("ない", "2A+"),
    ("なら", "24Q"),
    ("ながら", "3P_"),
    ("たい", "2A+"),
    ("た", "1AH"),
    ("られる", "3A+"),
    ("れる", "2A+"),
    ("させる", "3A+"),
    ("せる", "2A+"),
    # verbs written in kana
    ("して", "1E# 1P_"),
    ("した", "1E# 1AH"),
    ("しかし", "3C_"),
    ("する", "2E+"),
    ("そして", "3C_"),
    ("その", "2K_"),
    ("それ", "21_"),
    ("この", "2K_"),
    ("これ", "21_"),
    ("あの", "2K_"),
    ("あれ", "21_"),
    ("どの", "2K_"),
    # particles
    ("は", "1P_"),
    ("が", "1P_"),
    ("を", "1P_"),
    ("にも", "1P_ 1P_"),
    ("には", "1P_ 1P_"),
    ("に", "1P_"),
    ("へ", "1P_"),
    ("と", "1P_"),
    ("も", "1P_"),
    ("ので", "2P_"),
    ("のに", "2P_"),
    ("の", "1P_"),
    ("や", "1P_"),
    ("から", "2P_"),
    ("か", "1P_"),
    ("けれど", "3P_"),
    ("けど", "2P_"),
    ("より", "2P_"),
    ("よ", "1P_"),
    ("ね", "1P_"),
    ("ば", "1P_"),
    ("て", "1P_"),
]


def segment_lines():
    lines = []
    seen = []
    for word, pattern in SEGMENT:
        assert 1 <= len(word) <= 9
        first = word[0]
        if seen and seen[-1] != first:
            assert first not in seen, "lines with the same first character stand together: " + word
        seen.append(first)
        groups = pattern.split()
        assert sum(int(g[0]) for g in groups) == len(word), word
        assert all(len(g) == 3 for g in groups), word
        padded = word + "\u3000" * (10 - len(word))
        # A blank conj is written as the ideographic space: it converts to a blank, and
        # unlike a half-width blank it survives the stripping of trailing blanks.
        text = "".join(full_width(g).replace("＿", "\u3000") for g in groups)
        lines.append(sjis(full_width(str(len(word))) + padded + text))
    # a longer word must come before a shorter word that is its prefix
    for i, (a, _) in enumerate(SEGMENT):
        for b, _ in SEGMENT[i + 1:]:
            assert not (b.startswith(a) and len(b) > len(a)), a + " shadows " + b
    return lines


# ---------------------------------------------------------------- postbl1.tbl, postbl2.tbl
# key, codes the word has (p_o_s, conj), exception words, pattern pairs, default pair, note.
# A pattern pair is p_o_s then conj; "_" is a blank, which matches any value.

POSTBL1 = [
    ("ます", "AH", [], "E#", "E#", "masu follows a verb's continuative"),
    ("ました", "AH", [], "E#", "E#", "so does mashita"),
    ("ません", "AH", [], "E#", "E#", "and masen"),
    ("た", "AH", [], "E#E9E7E6A#A9M9", "E#", "ta after a continuative or a sound-change form"),
    ("て", "P_", ["見", "来", "寝", "出"], "E#E9E7", "E7", "kai-te: the i sound change"),
    ("だ", "4H", [], "1_4_E6Y_P_", "E6", "yon-da: the n sound change"),
    ("で", "P_", [], "1_4_E6Y_P_K_", "E6", "yon-de"),
    ("ない", "A+", ["来", "見"], "E8E#", "M#", "an adjective's ku before nai"),
    ("れる", "A+", [], "E8", "E8", "passive after the irrealis"),
    ("せる", "A+", [], "E8", "E8", "causative after the irrealis"),
    ("ば", "P_", [], "EQMQ4QAQ", "EQ", "the hypothetical before ba"),
]

POSTBL2 = [
    ("A", [], "E_M_4_A_", "E#", "a noun-like word before an auxiliary is a one-kanji verb"),
    ("P", [], "1_4_P_Y_E+M+E#AHA+K_", None, "what may stand before a particle"),
]


def pair_text(pairs):
    return pairs.replace("_", " ")


def postbl_line(key, code, exceptions, patterns, default, note):
    line = sjis(key) + b"@"
    field = (" " + code.replace("_", " ") + "   ").encode("ascii")  # byte 1: the p_o_s
    assert len(field) == 6
    line += field + b" "
    if exceptions:
        line += b"#" + b"#".join(sjis(w) for w in exceptions) + b"# "
    else:
        line += b"-"
    line += pair_text(patterns).encode("ascii")
    if default is not None:
        line += b"/" + pair_text(default).encode("ascii") + b" "
    else:
        line += b"@"
    assert "@" not in note
    line += note.encode("ascii") + b"@"
    return line


def postbl1_lines():
    return [postbl_line(k, c, e, p, d, n) for k, c, e, p, d, n in POSTBL1]


def postbl2_lines():
    # The code table is searched by the p_o_s (the code field's second byte); its key is
    # only a name for the reader.
    return [postbl_line("code" + c, c + " ", e, p, d, n) for c, e, p, d, n in POSTBL2]


# ---------------------------------------------------------------- kan-standin.tbl
# A small dictionary in the format of kan.tbl that covers the kanji of sample.txt and
# sample-words.txt, for a pipeline that works before the generated dictionary exists.
# On readings in katakana, kun readings in hiragana, as KANJIDIC writes them.
# kind 1: reading; kind 2: [(operation, reading)]; kind 3: ([(op, reading)], [(M/N, char, n)])

STANDIN = {
    "朝": "あさ", "雨": "あめ", "降": "ふ", "私": "わたし", "駅": "エキ", "歩": "ある",
    "行": [("Ａ", "い"), ("Ｈ", "コウ")],
    "電": "デン", "車": "シャ", "乗": "の", "窓": "まど", "外": "そと", "古": "ふる",
    "町": "まち", "並": "な", "見": "み", "小": "ちい", "喫": "キッ",
    "茶": ([("Ａ", "チャ"), ("Ｈ", "チャ"), ("Ｈ", "サ")], [("Ｍ", "喫", 3)]),
    "店": [("２", "テン"), ("Ｈ", "みせ")],
    "飲": "の", "新": [("Ａ", "あたら"), ("Ｈ", "シン")], "本": "ホン",
    "読": [("３", "ドク"), ("Ｈ", "よ")],
    "日": ([("Ａ", "ひ"), ("Ｈ", "ニチ"), ("Ｈ", "ニ")], [("Ｎ", "本", 3)]),
    "語": "ゴ", "文": [("３", "モ"), ("Ｈ", "ブン")], "字": "ジ", "書": "か", "漢": "カン",
    "音": [("３", "オン"), ("Ｈ", "おと")], "訓": "クン", "方": "かた",
    "前": [("３", "ゼン"), ("Ｈ", "まえ")], "後": [("２", "ゴ"), ("Ｈ", "あと")],
    "決": "き", "午": "ゴ", "時": [("２", "ジ"), ("Ｈ", "とき")], "空": "そら",
    "明": "あか", "分": [("２", "フン"), ("Ｈ", "わ")], "来": "く", "改": "カイ",
    "札": "サツ", "使": "つか", "帰": "かえ", "道": "みち", "友": "とも", "達": "ダチ",
    "会": "あ", "言": "い", "学": "ガク", "生": "セイ", "高": "たか", "山": "やま",
    "手": "て", "紙": [("２", "がみ"), ("Ｈ", "かみ")], "家": "いえ",
}


# The school grades of the stand-in's kanji, as the grade table kangrade.tbl holds them
# (1-6 school grades, 8 the other jouyou kanji, 9 and 10 name kanji): the lists of the
# Ministry of Education that KANJIDIC's grades follow.
GRADES = {
    1: "雨車町見小本日文字音空学生山手",
    2: "朝歩行電外古茶店新読語書方前後午時明分来帰道友会言高紙家",
    3: "駅乗飲漢決使",
    4: "訓改札達",
    6: "降私窓並",
    8: "喫",
}


def grade_lines():
    grade_of = {k: g for g, kanji in GRADES.items() for k in kanji}
    assert len(grade_of) == sum(len(k) for k in GRADES.values()), "a kanji in two grades"
    return [sjis(k) + str(grade_of[k]).encode("ascii")
            for k in sorted(grade_of, key=lambda k: sjis(k))]


def reading8(kana):
    raw = sjis(kana)
    assert len(raw) <= 8 and len(raw) % 2 == 0, kana
    return raw + b" " * (8 - len(raw))


def standin_lines():
    lines = []
    for kanji in sorted(STANDIN, key=lambda k: sjis(k)):
        entry = STANDIN[kanji]
        if isinstance(entry, str):
            line = sjis("１" + kanji) + reading8(entry)
        elif isinstance(entry, list):
            line = sjis("２" + kanji)
            for op, kana in entry:
                line += sjis(op) + reading8(kana)
            line += sjis("☆")
        else:
            rules, positions = entry
            line = sjis("３" + kanji + "\u3000")
            for op, kana in rules:
                line += sjis(op) + reading8(kana) + sjis("\u3000")
            star = len(line)
            line += sjis("＊")
            for side, char, number in positions:
                assert 1 <= number <= len(rules)
                line += sjis(side + char + full_width(str(number)))
            line += sjis("☆")
            # the position rules start after the first ＊ found byte by byte
            assert line.find(sjis("＊")) == star, kanji
        assert len(line) + 2 <= 255, kanji
        lines.append(line)
    return lines


# ---------------------------------------------------------------- word-standin.edict, .kanjidic
# The sources of a small stand-in word dictionary, built into word.dic when the Debian
# packages edict and kanjidic are missing: the words of sample.txt and sample-words.txt in
# EDICT's format, the readings of their kanji in KANJIDIC's. Both EUC-JP with LF line ends,
# as the packages write them; mkworddic reads them like the real files.

STANDIN_WORDS = [
    "朝 [あさ] /(n-adv,n-t) morning/(P)/",
    "雨 [あめ] /(n) rain/(P)/",
    "降る [ふる] /(v5r,vi) to fall (rain)/(P)/",
    "私 [わたし] /(pn,adj-no) I/(P)/",
    "駅 [えき] /(n) station/(P)/",
    "歩く [あるく] /(v5k,vi) to walk/(P)/",
    "行く [いく] /(v5k-s,vi) to go/(P)/",
    "電車 [でんしゃ] /(n) train/(P)/",
    "乗る [のる] /(v5r,vi) to ride/(P)/",
    "窓 [まど] /(n) window/(P)/",
    "外 [そと] /(n) outside/(P)/",
    "古い [ふるい] /(adj-i) old/(P)/",
    "町並み [まちなみ] /(n) townscape/(P)/",
    "見える [みえる] /(v1,vi) to be seen/(P)/",
    "小さな [ちいさな] /(adj-pn) small/(P)/",
    "喫茶店 [きっさてん] /(n) coffee shop/(P)/",
    "コーヒー /(n) coffee/(P)/",
    "飲む [のむ] /(v5m,vt) to drink/(P)/",
    "新しい [あたらしい] /(adj-i) new/(P)/",
    "本 [ほん] /(n) book/(P)/",
    "読む [よむ] /(v5m,vt) to read/(P)/",
    "日本語 [にほんご] /(n) Japanese (language)/(P)/",
    "文字 [もじ] /(n) letter/character/(P)/",
    "書く [かく] /(v5k,vt) to write/(P)/",
    "漢字 [かんじ] /(n) kanji/(P)/",
    "音読み [おんよみ] /(n) on reading/(P)/",
    "訓読み [くんよみ] /(n) kun reading/(P)/",
    "有る [ある] /(v5r-i,vi) (uk) to be/(P)/",
    "読み方 [よみかた] /(n) way of reading/(P)/",
    "前後 [ぜんご] /(n) before and after/(P)/",
    "決まる [きまる] /(v5r,vi) to be decided/(P)/",
    "午後 [ごご] /(n-adv,n-t) afternoon/(P)/",
    "時 [じ] /(ctr) o'clock/",
    "時 [とき] /(n) time/(P)/",
    "止む [やむ] /(v5m,vi) (uk) to stop/(P)/",
    "空 [そら] /(n) sky/(P)/",
    "明るい [あかるい] /(adj-i) bright/(P)/",
    "成る [なる] /(v5r,vi) (uk) to become/(P)/",
    "分 [ふん] /(ctr) minute/(P)/",
    "置き [おき] /(suf) (uk) at intervals of/",
    "来る [くる] /(vk,vi) to come/(P)/",
    "改札 [かいさつ] /(n,vs) ticket gate/(P)/",
    "カード /(n) card/(P)/",
    "使う [つかう] /(v5u,vt) to use/(P)/",
    "帰り道 [かえりみち] /(n) the way home/(P)/",
    "友達 [ともだち] /(n) friend/(P)/",
    "会う [あう] /(v5u,vi) to meet/(P)/",
    "言う [いう] /(v5u) to say/(P)/",
    "学生 [がくせい] /(n) student/(P)/",
    "高い [たかい] /(adj-i) high/(P)/",
    "山 [やま] /(n) mountain/(P)/",
    "見る [みる] /(v1,vt) to see/(P)/",
    "手紙 [てがみ] /(n) letter/(P)/",
    "家 [いえ] /(n) house/(P)/",
    "帰る [かえる] /(v5r,vi) to go home/(P)/",
    "居る [いる] /(v1,vi) (uk) to be/(P)/",
    "について /(exp) about/(P)/",
    "れる /(aux-v,v1) passive/(P)/",
    "為る [する] /(vs-i) (uk) to do/(P)/",
]

# kanji, then its readings as KANJIDIC writes them (ON in katakana, KUN with the okurigana
# after a dot)
STANDIN_KANJIDIC = {
    "朝": "チョウ あさ", "雨": "ウ あめ あま-", "降": "コウ お.りる ふ.る", "私": "シ わたくし わたし",
    "駅": "エキ", "歩": "ホ ブ ある.く あゆ.む", "行": "コウ ギョウ い.く ゆ.く おこな.う",
    "電": "デン", "車": "シャ くるま", "乗": "ジョウ の.る", "窓": "ソウ まど",
    "外": "ガイ ゲ そと ほか", "古": "コ ふる.い", "町": "チョウ まち", "並": "ヘイ なみ なら.べる",
    "見": "ケン み.る み.える", "小": "ショウ ちい.さい こ- お-", "喫": "キツ", "茶": "チャ サ",
    "店": "テン みせ", "飲": "イン の.む", "新": "シン あたら.しい あら.た", "本": "ホン もと",
    "読": "ドク トク よ.む", "日": "ニチ ジツ ひ -び -か", "語": "ゴ かた.る", "文": "ブン モン ふみ",
    "字": "ジ あざ", "書": "ショ か.く", "漢": "カン", "音": "オン イン おと ね", "訓": "クン",
    "方": "ホウ かた -がた", "前": "ゼン まえ", "後": "ゴ コウ のち うし.ろ あと",
    "決": "ケツ き.める き.まる", "午": "ゴ うま", "時": "ジ とき", "空": "クウ そら あ.く から",
    "明": "メイ ミョウ あか.るい あき.らか", "分": "ブン フン ブ わ.ける", "来": "ライ く.る きた.る",
    "改": "カイ あらた.める", "札": "サツ ふだ", "使": "シ つか.う", "帰": "キ かえ.る",
    "道": "ドウ みち", "友": "ユウ とも", "達": "タツ ダチ", "会": "カイ エ あ.う",
    "言": "ゲン ゴン い.う こと", "学": "ガク まな.ぶ", "生": "セイ ショウ い.きる なま",
    "高": "コウ たか.い", "山": "サン やま", "手": "シュ て", "紙": "シ かみ", "家": "カ ケ いえ や",
    "有": "ユウ ウ あ.る", "止": "シ と.まる や.む", "成": "セイ な.る", "置": "チ お.く",
    "居": "キョ い.る", "為": "イ ため な.す す.る",
}


def euc(text):
    return text.encode("euc_jp")


def write_euc(name, lines):
    with open(os.path.join(HERE, name), "wb") as f:
        for line in lines:
            f.write(euc(line) + b"\n")


def standin_kanjidic_lines():
    lines = ["# KANJIDIC stand-in: the kanji of the samples"]
    for kanji in sorted(STANDIN_KANJIDIC, key=euc):
        b = euc(kanji)
        jis = (b[0] - 0x80) << 8 | (b[1] - 0x80)
        lines.append("%s %04X %s" % (kanji, jis, STANDIN_KANJIDIC[kanji]))
    return lines


# ---------------------------------------------------------------- samples

SAMPLE = """\
朝から雨が降っている。私は駅まで歩いて行き、電車に乗った。
窓の外には古い町並みが見える。小さな喫茶店でコーヒーを飲みながら、新しい本を読んだ。
この本は日本語の文字について書かれている。漢字には音読みと訓読みがあり、読み方は前後の文字で決まる。
午後３時に雨はやみ、空は明るくなった。電車は５分おきに来る。改札でIC カードを使った。
帰り道で友達に会った。「また会おう」と言われた。
"""

SAMPLE_WORDS = """\
私 は 学生 です 。
友達 が 本 を 読み ます 。
高い 山 を 見 た 。
手紙 を 書い て 、 家 に 帰っ た 。
雨 が 降ら ない 。
"""


def sample_lines(text):
    return [sjis(line) for line in text.splitlines()]


def main():
    write_lines("kanaro.tbl", kanaro_lines())
    write_lines("segment.tbl", segment_lines())
    write_lines("postbl1.tbl", postbl1_lines())
    write_lines("postbl2.tbl", postbl2_lines())
    write_lines("kan-standin.tbl", standin_lines())
    write_lines("kangrade-standin.tbl", grade_lines())
    write_lines("sample.txt", sample_lines(SAMPLE))
    write_lines("sample-words.txt", sample_lines(SAMPLE_WORDS))
    write_euc("word-standin.edict", ["　？？？ /EDICT stand-in: the words of the samples/"]
              + STANDIN_WORDS)
    write_euc("word-standin.kanjidic", standin_kanjidic_lines())
    missing = sorted({ch for ch in SAMPLE + SAMPLE_WORDS
                      if 0x4E00 <= ord(ch) <= 0x9FFF and ch not in STANDIN})
    if missing:
        sys.exit("kan-standin.tbl misses the sample's kanji " + "".join(missing))
    ungraded = sorted(set(STANDIN) - {k for kanji in GRADES.values() for k in kanji})
    if ungraded:
        sys.exit("kangrade-standin.tbl misses the stand-in's kanji " + "".join(ungraded))
    words = "".join(STANDIN_WORDS)
    unread = sorted({ch for ch in words if 0x4E00 <= ord(ch) <= 0x9FFF
                     and ch not in STANDIN_KANJIDIC})
    if unread:
        sys.exit("word-standin.kanjidic misses the stand-in words' kanji " + "".join(unread))


if __name__ == "__main__":
    main()

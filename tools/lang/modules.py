# -*- coding: utf-8 -*-
"""The catalogue of Sylv's language modules: one record per shipped module.

Texts live in texts_setup.py (header and setup keys) and texts_program.py (the
installed program's keys). Language tags used as table columns:
en ru de be bg it pl uk.
"""

import os

LANGS = ("en", "ru", "de", "be", "bg", "it", "pl", "uk")


def _catalogue_langver():
    """[LangVer] of each module, from the payload catalogue (resources/payload/catalogue.txt),
    the one table the setup's lists and resources are made from too."""
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "resources",
                        "payload", "catalogue.txt")
    versions = {}
    with open(path, encoding="ascii") as table:
        for line in table:
            fields = line.split()
            if not fields or fields[0].startswith("#"):
                continue
            entry, _list, _bytes, source, carried, _target = fields
            if source == "LangVer":
                versions[entry] = int(carried)
    return versions


LANGVER = _catalogue_langver()

# Keys that appeared with module version 2.7 (2700): scheduled automatic update.
ADDED_2700 = (
    "AutoUpdateCaption", "AllowSilentInstall", "SilentInstallHint", "AutoEveryDay",
    "AutoEvery2Days", "AutoEvery3Days", "AutoEvery5Days", "AutoEveryWeek", "AutoEvery2Weeks",
    "LastCheckup", "LastDownload", "CriticalUpdate", "News1",
)

# Keys that appeared with module version 2.6.01 (2601): live update and its
# list of components, the older-file question of the setup, renewal of a
# faulty sound driver and the finer hot-key reports.
ADDED_2601 = (
    "LiveUpdate", "LiveUpdateCaption", "LiveUpdateStartMessage", "ProxyUse", "ProxyAddress",
    "ProxyPort", "Authorization", "Name", "Password", "CheckupProgress", "CheckupFail",
    "UpdateOffers", "OneUpdateOffer", "LangModule", "VersAndSize", "NoUpdates",
    "UpdateInstruction", "ProgShell", "DayBackground", "DayWinged", "ForestWind", "OceanWind",
    "NearDayFlights", "DayCrows", "DayMusic", "NightBackground", "NightWinged", "NightBeasts",
    "NightMusic", "Thunder", "BrookAndWaterfall", "OceanSounds", "GaleSounds", "AlarmSounds",
    "SoundQuest", "OlderFileVer", "BadDriverRenew", "BadDriverRenewHint",
    "BadDriverRenewDialog", "ReportStartHKDeny", "HotKeyBusy", "HotKeyDeny",
)


class Module:
    def __init__(self, lang, file, codepage, langver, langname, brief, langcodes, charset,
                 progname, title, credits, missing=()):
        self.lang = lang
        self.file = file
        self.codepage = codepage
        self.langver = langver
        self.langname = langname
        self.brief = brief
        self.langcodes = langcodes
        self.charset = charset
        self.progname = progname
        self.title = title
        self.credits = credits
        self.missing = frozenset(missing)


MODULES = (
    Module("en", "english.lng", "cp1252", LANGVER["english.lng"],
           "English", "Eng",
           (1033, 2057, 3081, 4105, 5129, 6153, 7177, 8201, 9225, 10249, 11273, 12297, 13321),
           255, "Sylv", "Sylv - English language module", "Texts: the Sylv team"),
    Module("ru", "russian.lng", "cp1251", LANGVER["russian.lng"],
           "Русский", "Rus", (1049, 1087, 1092, 2073),
           204, "Сильв", "Сильв - модуль русского языка", "Тексты: команда Сильв"),
    Module("de", "german.lng", "cp1252", LANGVER["german.lng"],
           "Deutsch", "Deu", (1031, 2055, 3079, 4103, 5127),
           1, "Sylv", "Sylv - deutsches Sprachmodul", "Übersetzung: das Sylv-Team"),
    Module("be", "belarussian.lng", "cp1251", LANGVER["belarussian.lng"],
           "Беларуская", "Bel", (1059,),
           204, "Сильв", "Сильв - модуль беларускай мовы", "Пераклад: каманда Сильв",
           missing=ADDED_2700),
    Module("bg", "bulgarian.lng", "cp1251", LANGVER["bulgarian.lng"],
           "Български", "Bgr", (1026,),
           204, "Сильв", "Сильв - модул за български език", "Превод: екипът на Сильв",
           missing=ADDED_2700),
    Module("it", "italian.lng", "cp1252", LANGVER["italian.lng"],
           "Italiano", "Ita", (1040,),
           255, "Sylv", "Sylv - modulo della lingua italiana", "Traduzione: il gruppo di Sylv",
           missing=ADDED_2700),
    Module("pl", "polish.lng", "cp1250", LANGVER["polish.lng"],
           "Polski", "Plk", (1045,),
           238, "Sylv", "Sylv - moduł języka polskiego", "Tłumaczenie: zespół Sylv",
           missing=ADDED_2700 + ADDED_2601),
    Module("uk", "ukrainian.lng", "cp1251", LANGVER["ukrainian.lng"],
           "Українська", "Ukr", (1058,),
           204, "Сильв", "Сильв - модуль української мови", "Переклад: команда Сильв",
           missing=ADDED_2700),
)

# Entry counts each module must come out with.
EXPECTED_ENTRIES = {"en": 222, "ru": 222, "de": 222, "be": 209, "bg": 209, "it": 209,
                    "pl": 167, "uk": 209}

# The keys the setup program reads (first the header keys it reads).
SETUP_READS = (
    "LangVer", "LangCode", "ProgName", "ProgDescr0", "PreLicence", "LicenceText",
    "PostLicence", "InstallOptions", "SylvFolder", "PathDemand", "BadFolder",
    "DesktopShortcut", "RunAfterInstall", "Cancel", "Next", "SoundQuest", "OlderFileVer",
    "FilesInstall", "Uninstall", "InstallDone",
)

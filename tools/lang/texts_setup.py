# -*- coding: utf-8 -*-
"""Texts of the keys that the setup program reads, and of the two product
descriptions of the module header.

Each entry: key, one-line description for translators (English, written into
every module in front of the entry), then the value in each language, in the
order en ru de be bg it pl uk. A value of several lines is one string with
"\n" between the lines. The English and Russian texts of the keys the setup
reads are fixed; do not reword them.
"""

DESCRIPTIONS = [
    ("ProgDescr0",
     "Product subtitle, one line without insertion markers: the setup's final report and the descriptions of its shortcuts show it as it is.",
     "Nature sounds for your computer: forest, brook, birds",
     "Звуки природы для Вашего компьютера: лес, ручей, птицы",
     "Naturklänge für Ihren Computer: Wald, Bach, Vögel",
     "Гукі прыроды для Вашага камп'ютара: лес, ручай, птушкі",
     "Звуци от природата за Вашия компютър: гора, поток, птици",
     "Suoni della natura per il tuo computer: bosco, ruscello, uccelli",
     "Dźwięki natury dla Twojego komputera: las, strumyk, ptaki",
     "Звуки природи для Вашого комп'ютера: ліс, струмок, птахи"),
    ("ProgDescr1",
     "Longer description of the product, shown by the program in its information window.",
     "Sylv fills your room with the living sounds of the forest by day and by night, of a brook, of the ocean and of quiet music.",
     "Сильв наполнит Вашу комнату живыми звуками дневного и ночного леса, ручья, океана и тихой музыки.",
     "Sylv erfüllt Ihr Zimmer mit den lebendigen Klängen des Waldes bei Tag und bei Nacht, eines Baches, des Meeres und leiser Musik.",
     "Сильв напоўніць Ваш пакой жывымі гукамі дзённага і начнога лесу, ручая, акіяна і ціхай музыкі.",
     "Сильв ще изпълни стаята Ви с живите звуци на дневната и нощната гора, на поток, на океана и на тиха музика.",
     "Sylv riempie la tua stanza dei suoni vivi del bosco di giorno e di notte, di un ruscello, dell'oceano e di una musica tranquilla.",
     "Sylv wypełni Twój pokój żywymi dźwiękami lasu za dnia i nocą, strumyka, oceanu i cichej muzyki.",
     "Сильв наповнить Вашу кімнату живими звуками денного і нічного лісу, струмка, океану та тихої музики."),
]

SETUP = [
    ("PreLicence",
     "Agreement page of the setup wizard: the first line is its title, the second the label above the agreement text. Therein %1 is the program name with a version number; %2 would be the product subtitle.",
     "Preparation for %1 setup\nSylv End-User Licence Agreement:",
     "Подготовка к установке программы %1\nЛицензионное соглашение с конечным пользователем на использование программного обеспечения \"Сильв\":",
     "Vorbereitung der Installation von %1\nEndbenutzer-Lizenzvereinbarung für Sylv:",
     "Падрыхтоўка да ўсталёўкі праграмы %1\nЛіцэнзійнае пагадненне з канчатковым карыстальнікам на выкарыстанне праграмы \"Сильв\":",
     "Подготовка за инсталиране на програмата %1\nЛицензионно споразумение с крайния потребител за използване на програмата \"Сильв\":",
     "Preparazione all'installazione di %1\nContratto di licenza con l'utente finale di Sylv:",
     "Przygotowanie do instalacji programu %1\nUmowa licencyjna użytkownika końcowego programu Sylv:",
     "Підготовка до встановлення програми %1\nЛіцензійна угода з кінцевим користувачем на використання програми \"Сильв\":"),
    ("LicenceText",
     "The Licence Agreement shown on the agreement page: two lines on accepting it, then the four numbered conditions, one per line.",
     "By installing this program you accept the terms of this Licence Agreement.\n"
     "If you do not accept them, press Cancel and do not install the program.\n"
     "1. Sylv is freeware: you may use it free of charge and distribute it freely.\n"
     "2. You may not modify the program in any way that prevents its free use.\n"
     "3. The path of the program's folder must contain the word \"Sylv\".\n"
     "4. The program is provided \"as is\", without any warranty: you use it at your own risk.",
     "Устанавливая эту программу, Вы принимаете условия настоящего Лицензионного соглашения.\n"
     "Если Вы не согласны с ними, нажмите кнопку \"Отмена\" и не устанавливайте программу.\n"
     "1. \"Сильв\" - бесплатная программа: её можно свободно использовать и распространять.\n"
     "2. Запрещается вносить в программу изменения, препятствующие её свободному использованию.\n"
     "3. Путь к папке с программой должен содержать слово \"Sylv\".\n"
     "4. Программа предоставляется \"как есть\", без каких-либо гарантий: Вы используете её на свой страх и риск.",
     "Mit der Installation dieses Programms erkennen Sie die Bedingungen dieser Lizenzvereinbarung an.\n"
     "Wenn Sie nicht einverstanden sind, klicken Sie auf \"Abbrechen\" und installieren Sie das Programm nicht.\n"
     "1. Sylv ist Freeware: Sie dürfen das Programm kostenlos nutzen und frei weitergeben.\n"
     "2. Das Programm darf nicht so verändert werden, dass seine freie Nutzung verhindert wird.\n"
     "3. Der Pfad des Programmordners muss das Wort \"Sylv\" enthalten.\n"
     "4. Das Programm wird ohne jede Gewährleistung so bereitgestellt, wie es ist: Die Nutzung erfolgt auf eigene Gefahr.",
     "Усталёўваючы гэтую праграму, Вы прымаеце ўмовы гэтага Ліцэнзійнага пагаднення.\n"
     "Калі Вы з імі не згодныя, націсніце кнопку \"Адмена\" і не ўсталёўвайце праграму.\n"
     "1. \"Сильв\" - бясплатная праграма: яе можна свабодна выкарыстоўваць і распаўсюджваць.\n"
     "2. Забараняецца ўносіць у праграму змены, якія перашкаджаюць яе свабоднаму выкарыстанню.\n"
     "3. Шлях да папкі з праграмай павінен змяшчаць слова \"Sylv\".\n"
     "4. Праграма пастаўляецца \"як ёсць\", без аніякіх гарантый: Вы карыстаецеся ёю на свой страх і рызыку.",
     "С инсталирането на тази програма Вие приемате условията на настоящото Лицензионно споразумение.\n"
     "Ако не сте съгласни с тях, натиснете бутона \"Отказ\" и не инсталирайте програмата.\n"
     "1. \"Сильв\" е безплатна програма: можете свободно да я използвате и разпространявате.\n"
     "2. Забранено е внасянето в програмата на промени, които пречат на свободното използване на продукта.\n"
     "3. Пътят до папката на програмата трябва да съдържа думата \"Sylv\".\n"
     "4. Програмата се предоставя такава, каквато е, без каквито и да било гаранции: използвате я на свой собствен риск.",
     "Installando questo programma accetti le condizioni del presente Contratto di licenza.\n"
     "Se non le accetti, premi \"Annulla\" e non installare il programma.\n"
     "1. Sylv è freeware: puoi usarlo gratuitamente e distribuirlo liberamente.\n"
     "2. Non è consentito modificare il programma in modo da impedirne il libero utilizzo.\n"
     "3. Il percorso della cartella del programma deve contenere la parola \"Sylv\".\n"
     "4. Il programma è fornito \"così com'è\", senza alcuna garanzia: lo usi a tuo rischio e pericolo.",
     "Instalując ten program, akceptujesz warunki niniejszej Umowy licencyjnej.\n"
     "Jeśli ich nie akceptujesz, naciśnij \"Anuluj\" i nie instaluj programu.\n"
     "1. Sylv jest programem darmowym: możesz go bezpłatnie używać i swobodnie rozpowszechniać.\n"
     "2. Nie wolno zmieniać programu w sposób, który uniemożliwia jego swobodne używanie.\n"
     "3. Ścieżka folderu programu musi zawierać słowo \"Sylv\".\n"
     "4. Program jest dostarczany \"tak jak jest\", bez żadnej gwarancji: używasz go na własne ryzyko.",
     "Встановлюючи цю програму, Ви приймаєте умови цієї Ліцензійної угоди.\n"
     "Якщо Ви з ними не згодні, натисніть кнопку \"Скасувати\" і не встановлюйте програму.\n"
     "1. \"Сильв\" - безкоштовна програма: її можна вільно використовувати та поширювати.\n"
     "2. Заборонено вносити до програми зміни, що перешкоджають її вільному використанню.\n"
     "3. Шлях до теки з програмою повинен містити слово \"Sylv\".\n"
     "4. Програма надається \"як є\", без будь-яких гарантій: Ви використовуєте її на власний ризик."),
    ("PostLicence",
     "Caption of the check box under the agreement text; the user ticks it to accept the agreement.",
     "I accept the terms of the Licence Agreement",
     "Я принимаю условия Лицензионного соглашения",
     "Ich akzeptiere die Bedingungen der Lizenzvereinbarung",
     "Я прымаю ўмовы Ліцэнзійнага пагаднення",
     "Приемам условията на Лицензионното споразумение",
     "Accetto le condizioni del Contratto di licenza",
     "Akceptuję warunki Umowy licencyjnej",
     "Я приймаю умови Ліцензійної угоди"),
    ("InstallOptions",
     "Caption of the group of installation options on the second page of the setup wizard.",
     "Installation Options",
     "Настройки установки",
     "Installationsoptionen",
     "Налады ўсталёўкі",
     "Настройки на инсталацията",
     "Opzioni di installazione",
     "Opcje instalacji",
     "Параметри встановлення"),
    ("SylvFolder",
     "Label of the destination folder field in the setup wizard; also the title of the folder selection dialog.",
     "Setup destination folder:",
     "Папка, в которую будет установлена программа:",
     "Zielordner der Installation:",
     "Папка, у якую будзе ўсталявана праграма:",
     "Папка, в която ще бъде инсталирана програмата:",
     "Cartella di destinazione dell'installazione:",
     "Folder docelowy instalacji:",
     "Тека, до якої буде встановлено програму:"),
    ("PathDemand",
     "Hint of the destination folder field, and the warning shown when the folder path lacks the word \"Sylv\".",
     "The program's folder path string should contain \"Sylv\" word!",
     "Строка пути к папке с установленной программой обязательно должна содержать в себе слово \"Sylv\"!",
     "Der Pfad zum Programmordner muss das Wort \"Sylv\" enthalten!",
     "Шлях да папкі з усталяванай праграмай абавязкова павінен змяшчаць слова \"Sylv\"!",
     "Пътят до папката с инсталираната програма задължително трябва да съдържа думата \"Sylv\"!",
     "Il percorso della cartella del programma deve contenere la parola \"Sylv\"!",
     "Ścieżka folderu programu musi zawierać słowo \"Sylv\"!",
     "Шлях до теки зі встановленою програмою обов'язково повинен містити слово \"Sylv\"!"),
    ("BadFolder",
     "Warning shown when the setup cannot create the destination folder the user typed.",
     "Can't create folder with such a name!",
     "Папку с таким именем создать невозможно!",
     "Ein Ordner mit diesem Namen kann nicht erstellt werden!",
     "Папку з такой назвай стварыць немагчыма!",
     "Папка с такова име не може да бъде създадена!",
     "Impossibile creare una cartella con questo nome!",
     "Nie można utworzyć folderu o takiej nazwie!",
     "Теку з такою назвою створити неможливо!"),
    ("DesktopShortcut",
     "Option of the setup wizard (check box caption, starts in lower case).",
     "create a shortcut to the program on my Desktop",
     "поместить ярлык для запуска программы на \"Рабочий стол\"",
     "eine Verknüpfung zum Programm auf dem Desktop anlegen",
     "змясціць ярлык для запуску праграмы на \"Працоўны стол\"",
     "създаване на пряк път към програмата на работния плот",
     "crea un collegamento al programma sul desktop",
     "utwórz skrót do programu na pulpicie",
     "розмістити ярлик для запуску програми на \"Робочому столі\""),
    ("RunAfterInstall",
     "Option of the setup wizard (check box caption, starts in lower case).",
     "run the program after installation",
     "запустить программу по окончании её установки",
     "das Programm nach der Installation starten",
     "запусціць праграму пасля заканчэння ўсталёўкі",
     "стартиране на програмата след края на инсталирането",
     "avvia il programma al termine dell'installazione",
     "uruchom program po zakończeniu instalacji",
     "запустити програму після завершення встановлення"),
    ("Cancel",
     "Button of the setup wizard that ends the setup without installing.",
     "Cancel",
     "Отмена",
     "Abbrechen",
     "Адмена",
     "Отказ",
     "Annulla",
     "Anuluj",
     "Скасувати"),
    ("Next",
     "Button of the setup wizard that goes on to the next page.",
     "Next",
     "Далее",
     "Weiter",
     "Далей",
     "Напред",
     "Avanti",
     "Dalej",
     "Далі"),
    ("SoundQuest",
     "Caption of the question asked when the setup would replace a file with an older version.",
     "Sound Question",
     "Резонный вопрос",
     "Berechtigte Frage",
     "Слушнае пытанне",
     "Основателен въпрос",
     "Domanda legittima",
     None,
     "Слушне питання"),
    ("OlderFileVer",
     "The question asked when the setup would replace a file with an older version. Therein %1 is the path of the file.",
     "%1 file installing is of older version than the same already installed.\nDo you really want to replace existing new file with an older file?",
     "Устанавливаемый файл %1 более старой версии, чем уже установленный.\nВы действительно хотите заменить уже имеющийся файл на более старый?",
     "Die zu installierende Datei %1 hat eine ältere Version als die bereits installierte.\nMöchten Sie die vorhandene neuere Datei wirklich durch die ältere ersetzen?",
     "Файл %1, які ўсталёўваецца, мае больш старую версію, чым ужо ўсталяваны.\nВы сапраўды хочаце замяніць наяўны файл на больш стары?",
     "Инсталираният файл %1 е с по-стара версия от вече инсталирания.\nНаистина ли искате да замените наличния файл с по-стар?",
     "Il file %1 da installare è di una versione precedente a quella già installata.\nVuoi davvero sostituire il file esistente, più recente, con uno più vecchio?",
     None,
     "Файл %1, що встановлюється, має старішу версію, ніж уже встановлений.\nВи дійсно бажаєте замінити наявний файл на старіший?"),
    ("FilesInstall",
     "Caption of the progress window while the setup writes the files.",
     "Files copying...",
     "Установка файлов",
     "Dateien werden kopiert...",
     "Усталёўка файлаў",
     "Инсталиране на файловете",
     "Copia dei file in corso...",
     "Kopiowanie plików...",
     "Встановлення файлів"),
    ("Uninstall",
     "Name of the start menu shortcut that removes the program.",
     "Uninstall the program",
     "Удаление программы",
     "Programm deinstallieren",
     "Выдаленне праграмы",
     "Деинсталиране на програмата",
     "Disinstalla il programma",
     "Odinstaluj program",
     "Видалення програми"),
    ("InstallDone",
     "Final report of the setup; only the first line is shown. Therein %1 is the program name with a version number and, on the next line, the product subtitle.",
     "The %1 is now installed.\nThank you for choosing our program.\nEnjoy the sounds of nature!",
     "На Ваш компьютер установлена программа \"%1\".",
     "%1 ist jetzt installiert.\nVielen Dank, dass Sie sich für unser Programm entschieden haben.\nGenießen Sie die Klänge der Natur!",
     "На Ваш камп'ютар усталявана праграма \"%1\".\nДзякуй, што выбралі нашу праграму.\nПрыемнага адпачынку пад гукі прыроды!",
     "Програмата \"%1\" е инсталирана на Вашия компютър.\nБлагодарим Ви, че избрахте нашата програма.\nПриятна почивка със звуците на природата!",
     "%1 è stato installato.\nGrazie per aver scelto il nostro programma.\nBuon ascolto dei suoni della natura!",
     "Program \"%1\" został zainstalowany na Twoim komputerze.\nDziękujemy za wybranie naszego programu.\nMiłego słuchania odgłosów natury!",
     "На Ваш комп'ютер встановлено програму \"%1\".\nДякуємо, що обрали нашу програму.\nПриємного відпочинку під звуки природи!"),
]

'use strict';
// Every word the page shows, in each language it speaks: Danish, the game's own, and English.
// A translation is a change to this table alone. The entries that take a value are functions
// of it; page.js asks by name and never writes words of its own.
const PLONTRIK_WORDS = {
  da: {
    // This language's name in itself, on the page's choice of language.
    name: 'Dansk',
    language: 'Sprog',
    yard: 'Plontrik: Mellemrum starter, pilene går, Mellemrum giver slip',
    fullscreen: 'Fuldskærm',
    fullscreenTip: 'Fuldskærm (F11 eller Alt+Enter)',
    pauseOnBlur: 'Pause når siden mister tastaturet',
    // The load: the panel's title, the share so far, and the status line around it.
    loadingTitle: 'Henter spillet',
    loading: (sofar) => 'Henter spillet … ' + sofar,
    starting: 'Starter …',
    startingGame: 'Starter spillet …',
    // Why the game cannot start: the file and the reason, on the panel and in the status line.
    cannotStartTitle: 'Kan ikke starte',
    cannotFetch: (file, why) => 'Kan ikke hente ' + file + ': ' + why,
    cannotUse: (file, why) => 'Kan ikke bruge ' + file + ': ' + why,
    cannotStart: 'Spillet kan ikke starte.',
    noSuchFile: 'filen findes ikke på serveren',
    serverAnswered: (code) => 'serveren svarede ' + code,
    noConnection: (message) => 'ingen forbindelse til serveren (' + message + ')',
    damaged: 'filen er beskadiget',
    cannotLoad: 'den kan ikke indlæses',
    // Later, while the game runs.
    stopped: 'Spillet stoppede på en fejl (se konsollen). Genindlæs siden.',
    ended: 'Spillet er slut. Mellemrum, Enter, J eller et tryk på spillet starter et nyt.',
  },
  en: {
    name: 'English',
    language: 'Language',
    yard: 'Plontrik: Space starts, the arrows walk, Space lets go',
    fullscreen: 'Fullscreen',
    fullscreenTip: 'Fullscreen (F11 or Alt+Enter)',
    pauseOnBlur: 'Pause when the page loses the keyboard',
    loadingTitle: 'Loading the game',
    loading: (sofar) => 'Loading the game … ' + sofar,
    starting: 'Starting …',
    startingGame: 'Starting the game …',
    cannotStartTitle: 'Cannot start',
    cannotFetch: (file, why) => 'Cannot fetch ' + file + ': ' + why,
    cannotUse: (file, why) => 'Cannot use ' + file + ': ' + why,
    cannotStart: 'The game cannot start.',
    noSuchFile: 'the file is not on the server',
    serverAnswered: (code) => 'the server answered ' + code,
    noConnection: (message) => 'no connection to the server (' + message + ')',
    damaged: 'the file is damaged',
    cannotLoad: 'it cannot be loaded',
    stopped: 'The game stopped on a fault (see the console). Reload the page.',
    ended: 'The game is over. Space, Enter, Y or a tap on the game starts a new one.',
  },
};

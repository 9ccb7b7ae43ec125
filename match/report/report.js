'use strict';
// The results page. Every text that comes from the run (names, reasons, outputs) is set with
// textContent, never parsed as HTML. The figures come from the summary as tavmatch computed
// them; the page only lays them out.
(function() {
const summary = JSON.parse(document.getElementById('summary').textContent);
const players = summary.players;
const PAGE_SIZE = 100;
const SVG = 'http://www.w3.org/2000/svg';
// Game rows of the summary, by column.
const G = Object.fromEntries([
    'index', 'pair', 'a', 'b', 'result', 'reason', 'scoreA', 'scoreB', 'type', 'start', 'positions',
    'resultText'
].map((name, column) => [name, column]));

function $(id) { return document.getElementById(id); }

function element(tag, className, text) {
    const node = document.createElement(tag);
    if (className)
        node.className = className;
    if (text !== undefined && text !== null)
        node.textContent = String(text);
    return node;
}

function svgElement(tag, attributes, text) {
    const node = document.createElementNS(SVG, tag);
    for (const name in attributes)
        node.setAttribute(name, String(attributes[name]));
    if (text !== undefined)
        node.textContent = String(text);
    return node;
}

function cell(row, text, className) {
    const td = element('td', className, text);
    row.appendChild(td);
    return td;
}

function headerRow(table, labels) {
    const thead = element('thead');
    const row = element('tr');
    for (const [label, className, title] of labels) {
        const th = element('th', className, label);
        if (title)
            th.title = title;
        row.appendChild(th);
    }
    thead.appendChild(row);
    table.appendChild(thead);
}

function playerName(index) { return index >= 0 && index < players.length ? players[index] : '?'; }

function grouped(number) { return Number(number).toLocaleString('en-US'); }

// ---- Run information ----

function showRunInfo() {
    const folder = summary.dir.split('/').filter(Boolean).pop() || summary.dir;
    document.title = 'Results · ' + folder;
    const types = new Set(summary.games.map(game => game[G.type]));
    const parts =
        [ summary.dir, grouped(summary.standings.games) + ' games', players.length + ' players' ];
    if (types.size)
        parts.push('game type ' + Array.from(types).sort().join(', '));
    if (summary.starts.length)
        parts.push(summary.starts.length +
                   (summary.starts.length === 1 ? ' start position' : ' start positions'));
    $('run-info').textContent = parts.join(' · ');
    if (summary.problems.length) {
        const list = $('problems');
        list.appendChild(
            element('li', null, 'Left out, unreadable: ' + summary.problems.length + ' records'));
        for (const problem of summary.problems.slice(0, 20))
            list.appendChild(element('li', null, problem));
        list.hidden = false;
    }
}

// ---- Standings, as `tavmatch stats --json` gives them ----

function showStandings() {
    const table = $('standings');
    headerRow(table, [
        [ '#', 'rank' ], [ 'Player' ], [ 'Games', 'number' ], [ 'Wins', 'number' ],
        [ 'Draws', 'number' ], [ 'Losses', 'number' ], [ 'Points', 'number' ],
        [ 'Score', 'number' ], [ 'Elo (95 %)', 'number' ],
        [ 'Own score', 'number', 'The game scores of its last positions, added up' ],
        [
            'Largest misreport', 'number',
            'Most milliseconds a program took beyond what it took off its own clock'
        ]
    ]);
    const body = element('tbody');
    summary.standings.standings.forEach((row, rank) => {
        const tr = element('tr');
        tr.dataset.player = row.player;
        const fields = [
            [ 'rank', rank + 1, 'rank' ], [ 'player', row.player, 'player-name' ],
            [ 'games', row.games ], [ 'wins', row.wins ], [ 'draws', row.draws ],
            [ 'losses', row.losses ], [ 'points', row.pointsText ], [ 'score', row.scoreText ],
            [ 'elo', row.eloText ], [ 'ownScore', row.ownScore ],
            [
                'largestMisreportMs',
                row.largestMisreportMs === null
                    ? '–'
                    : (row.largestMisreportMs > 0 ? '+' : '') + row.largestMisreportMs + ' ms'
            ]
        ];
        for (const [field, text, className] of fields) {
            const td = cell(tr, text, className || 'number');
            td.dataset.field = field;
            if (field === 'player')
                td.title = row.player;
        }
        body.appendChild(tr);
    });
    table.appendChild(body);

    const pairs = summary.standings.pairs;
    if (!pairs)
        return;
    const line = $('pairs');
    const parts = [
        [
            'Pairs of ', pairs.player, ' (LL, LD+DL, LW+DD+WL, DW+WD, WW): ', pairs.counts.join(' ')
        ],
        [ 'Pair Elo ', pairs.eloText ], [ 'Normalized Elo ', pairs.normalizedEloText ],
        [ 'Likelihood of superiority ', pairs.losText ]
    ];
    parts.forEach((part, index) => {
        if (index)
            line.appendChild(document.createTextNode(' · '));
        part.forEach((text, position) => {
            line.appendChild(position % 2 ? element('b', null, text)
                                          : document.createTextNode(text));
        });
    });
    line.hidden = false;
}

function showCrosstable() {
    const table = $('crosstable');
    const names = summary.crosstable.players;
    const labels = [ [ '#', 'rank' ], [ 'Player' ] ];
    names.forEach((name, index) => labels.push([ String(index + 1), 'number', name ]));
    headerRow(table, labels);
    const body = element('tbody');
    summary.crosstable.cells.forEach((row, rowIndex) => {
        const tr = element('tr');
        cell(tr, rowIndex + 1, 'rank');
        const name = cell(tr, names[rowIndex], 'player-name');
        name.title = names[rowIndex];
        row.forEach((meeting, column) => {
            if (column === rowIndex) {
                cell(tr, '', 'cell self');
                return;
            }
            if (!meeting) {
                cell(tr, '·', 'cell');
                return;
            }
            const [wins, draws, losses, points] = meeting;
            const td = cell(tr, [ wins, draws, losses ].join('–'), 'cell');
            td.appendChild(element('small', null, points + ' / ' + (wins + draws + losses)));
            td.title = names[rowIndex] + ' against ' + names[column];
        });
        body.appendChild(tr);
    });
    table.appendChild(body);
}

// ---- Elo chart: each player's Elo with its margin, on one axis ----

function niceStep(span) {
    for (const step of [5, 10, 20, 25, 50, 100, 200, 250, 500, 1000, 2000, 5000])
        if (span / step <= 8)
            return step;
    return Math.pow(10, Math.ceil(Math.log10(span / 8)));
}

function showEloChart() {
    const rows = summary.standings.standings;
    const box = $('elo-chart');
    if (!rows.length) {
        box.appendChild(element('p', 'hint', 'No games yet.'));
        return;
    }
    let low = 0, high = 0;
    for (const row of rows) {
        if (row.elo === null)
            continue;
        const margin = row.eloMargin === null ? 0 : row.eloMargin;
        low = Math.min(low, row.elo - margin);
        high = Math.max(high, row.elo + margin);
    }
    // At least -25 .. +25, so that a lone point at 0 has an axis around it.
    low = Math.min(low, -25);
    high = Math.max(high, 25);
    const step = niceStep(high - low);
    low = Math.floor(low / step) * step;
    high = Math.ceil(high / step) * step;
    const width = 560, left = 130, right = 120, top = 10, rowHeight = 30;
    const height = top + rows.length * rowHeight + 28;
    const x = value => left + (value - low) / (high - low) * (width - left - right);
    const chart = svgElement('svg', {
        viewBox : `0 0 ${width} ${height}`,
        role : 'img',
        'aria-label' : 'Elo of each player with its 95 % margin'
    });
    const axis = svgElement('g', {class : 'elo-axis'});
    const bottom = top + rows.length * rowHeight;
    for (let value = low; value <= high + step / 2; value += step) {
        axis.appendChild(svgElement('line', {x1 : x(value), x2 : x(value), y1 : top, y2 : bottom}));
        axis.appendChild(svgElement('text',
                                    {x : x(value), y : bottom + 16, 'text-anchor' : 'middle'},
                                    (value > 0 ? '+' : '') + value));
    }
    chart.appendChild(axis);
    chart.appendChild(
        svgElement('line', {class : 'elo-zero', x1 : x(0), x2 : x(0), y1 : top, y2 : bottom}));
    rows.forEach((row, index) => {
        const y = top + index * rowHeight + rowHeight / 2;
        const group = svgElement('g', {'data-player' : row.player});
        const shortName = row.player.length > 18 ? row.player.slice(0, 17) + '…' : row.player;
        const name = svgElement(
            'text', {class : 'elo-name', x : left - 10, y : y + 4, 'text-anchor' : 'end'},
            shortName);
        name.appendChild(svgElement('title', {}, row.player));
        group.appendChild(name);
        if (row.elo !== null) {
            if (row.eloMargin !== null) {
                const from = x(row.elo - row.eloMargin), to = x(row.elo + row.eloMargin);
                group.appendChild(
                    svgElement('line', {class : 'elo-bar', x1 : from, x2 : to, y1 : y, y2 : y}));
                for (const end of [from, to])
                    group.appendChild(svgElement(
                        'line', {class : 'elo-bar', x1 : end, x2 : end, y1 : y - 6, y2 : y + 6}));
            }
            group.appendChild(
                svgElement('circle', {class : 'elo-point', cx : x(row.elo), cy : y, r : 5}));
        }
        group.appendChild(svgElement(
            'text', {class : 'elo-value', x : width - right + 10, y : y + 4}, row.eloText));
        chart.appendChild(group);
    });
    box.appendChild(chart);
}

// ---- Games list with filters and pages ----

const gamesView = {
    matching : [],
    page : 0,
    selected : null
};

function option(select, value, text) {
    const item = element('option', null, text);
    item.value = value;
    select.appendChild(item);
}

function setUpFilters() {
    const player = $('filter-player');
    option(player, '', 'All players');
    players.forEach((name, index) => option(player, String(index), name));
    const result = $('filter-result');
    for (const [value, text] of [[ '', 'Any result' ], [ 'A', 'Red wins' ], [ 'B', 'Blue wins' ],
                                 [ 'draw', 'Draw' ], [ 'won', 'Won by the player' ],
                                 [ 'lost', 'Lost by the player' ]])
        option(result, value, text);
    const reason = $('filter-reason');
    option(reason, '', 'Any reason');
    summary.reasons.forEach((text, index) =>
                                option(reason, String(index), text === '' ? 'No walkover' : text));
    for (const select of [player, result, reason])
        select.addEventListener('change', () => {
            gamesView.page = 0;
            filterGames();
        });
    $('filters').addEventListener('submit', event => event.preventDefault());
    $('page-back').addEventListener('click', () => {
        gamesView.page--;
        showGamesPage();
    });
    $('page-forward').addEventListener('click', () => {
        gamesView.page++;
        showGamesPage();
    });
}

function filterGames() {
    const player = $('filter-player').value === '' ? -1 : Number($('filter-player').value);
    const result = $('filter-result').value;
    const reason = $('filter-reason').value === '' ? -1 : Number($('filter-reason').value);
    // "Won/lost by the player" needs a player.
    for (const item of $('filter-result').options)
        if (item.value === 'won' || item.value === 'lost')
            item.disabled = player < 0;
    const outcome = {A : 0, B : 1, draw : 2};
    gamesView.matching = summary.games.filter(game => {
        if (player >= 0 && game[G.a] !== player && game[G.b] !== player)
            return false;
        if (reason >= 0 && game[G.reason] !== reason)
            return false;
        if (result in outcome)
            return game[G.result] === outcome[result];
        if ((result === 'won' || result === 'lost') && player >= 0) {
            const winner = game[G.result] === 0 ? game[G.a] : game[G.result] === 1 ? game[G.b] : -1;
            return result === 'won' ? winner === player : winner !== -1 && winner !== player;
        }
        return true;
    });
    showGamesPage();
}

function resultSign(code) { return code === 0 ? '1–0' : code === 1 ? '0–1' : '½–½'; }

function showGamesPage() {
    const table = $('games');
    table.textContent = '';
    headerRow(table, [
        [ '#', 'number' ], [ 'Red (A)' ], [ 'Blue (B)' ], [ 'Result' ], [ 'Reason' ],
        [ 'Score', 'number' ], [ 'Plies', 'number', 'Positions after the start' ], [ 'Start' ]
    ]);
    const pages = Math.max(1, Math.ceil(gamesView.matching.length / PAGE_SIZE));
    gamesView.page = Math.min(Math.max(gamesView.page, 0), pages - 1);
    const first = gamesView.page * PAGE_SIZE;
    const shown = gamesView.matching.slice(first, first + PAGE_SIZE);
    const body = element('tbody');
    for (const game of shown) {
        const tr = element('tr');
        tr.dataset.game = game[G.index];
        tr.tabIndex = 0;
        if (game[G.index] === gamesView.selected)
            tr.classList.add('selected');
        cell(tr, game[G.index], 'number');
        const a = cell(tr, playerName(game[G.a]),
                       'player-name side-a' + (game[G.result] === 0 ? ' win' : ''));
        a.title = playerName(game[G.a]);
        const b = cell(tr, playerName(game[G.b]),
                       'player-name side-b' + (game[G.result] === 1 ? ' win' : ''));
        b.title = playerName(game[G.b]);
        cell(tr, resultSign(game[G.result])).dataset.field = 'result';
        const reasonText = summary.reasons[game[G.reason]];
        const reason = cell(tr, reasonText === '' ? '—' : reasonText, 'reason');
        reason.title = summary.resultTexts[game[G.resultText]];
        cell(tr, game[G.scoreA] + ':' + game[G.scoreB], 'number');
        cell(tr, Math.max(0, game[G.positions] - 1), 'number');
        cell(tr, summary.starts[game[G.start]], 'reason').title = summary.starts[game[G.start]];
        tr.addEventListener('click', () => openReplay(game[G.index]));
        tr.addEventListener('keydown', event => {
            if (event.key === 'Enter')
                openReplay(game[G.index]);
        });
        body.appendChild(tr);
    }
    if (!shown.length) {
        const tr = element('tr', 'empty-row');
        const td = cell(tr, 'No game matches these filters.');
        td.colSpan = 8;
        body.appendChild(tr);
    }
    table.appendChild(body);
    const total = gamesView.matching.length;
    $('games-count').textContent =
        total === summary.games.length
            ? grouped(total) + ' games'
            : grouped(total) + ' of ' + grouped(summary.games.length) + ' games';
    $('page-info').textContent =
        total ? `${grouped(first + 1)}–${grouped(first + shown.length)} of ${grouped(total)}` : '';
    $('page-back').disabled = gamesView.page === 0;
    $('page-forward').disabled = gamesView.page >= pages - 1;
}

// ---- Replay ----

const replay = {
    index : null,
    game : null,
    details : null,
    positions : [],
    step : 0
};

// The positions with their 64 squares spelled out, from the record's changed squares.
function expandPositions(encoded) {
    const positions = [];
    let squares = null;
    for (const entry of encoded) {
        if (!entry) {
            positions.push(null);
            squares = null;
            continue;
        }
        const text = entry[4];
        if (text.length === 64 || squares === null) {
            squares = text.length === 64 ? text.split('') : new Array(64).fill('?');
        } else {
            squares = squares.slice();
            for (let at = 1; at + 1 < text.length; at += 2)
                squares[summary.squareLetters.indexOf(text[at])] = text[at + 1];
        }
        positions.push({
            scoreA : entry[0],
            timeA : entry[1],
            scoreB : entry[2],
            timeB : entry[3],
            squares : squares
        });
    }
    return positions;
}

// What the window draws for a symbol in a game type: "*" is nothing in type 1, a block in
// type 2 and a star in type 3.
function cellKind(symbol, gameType) {
    switch (symbol) {
    case '-':
        return 'empty';
    case '1':
    case '2':
        return 'number';
    case 'A':
        return 'checker-a';
    case 'B':
        return 'checker-b';
    case '*':
        return gameType === 2 ? 'block' : gameType === 3 ? 'star' : 'none';
    default:
        return 'none';
    }
}

// The window's board: 25 x 25 cells with a one-pixel black outline over a translucent blue
// ground, letters a-h above and below, digits 8-1 on the left.
// Drawn at 1.6 times the window's size: whole pixels for every cell edge.
const BOARD_LEFT = 15, BOARD_TOP = 15;

function makeBoard() {
    const board = svgElement('svg', {
        viewBox : `0 0 ${BOARD_LEFT + 205} ${BOARD_TOP * 2 + 200}`,
        role : 'img',
        'aria-label' : 'Board'
    });
    for (let x = 0; x < 8; x++) {
        for (const y of [BOARD_TOP / 2 + 4, BOARD_TOP + 200 + BOARD_TOP / 2 + 3])
            board.appendChild(svgElement('text', {
                class : 'board-label',
                x : BOARD_LEFT + 25 * x + 12.5,
                y : y,
                'text-anchor' : 'middle'
            },
                                         'abcdefgh'[x]));
    }
    for (let y = 0; y < 8; y++)
        board.appendChild(svgElement('text', {
            class : 'board-label',
            x : BOARD_LEFT / 2,
            y : BOARD_TOP + 25 * y + 16,
            'text-anchor' : 'middle'
        },
                                     String(8 - y)));
    const field = svgElement(
        'g',
        {transform : `translate(${BOARD_LEFT} ${BOARD_TOP})`, 'shape-rendering' : 'crispEdges'});
    field.appendChild(svgElement(
        'rect', {x : 0, y : 0, width : 200, height : 200, fill : 'rgba(0, 0, 255, 0.376)'}));
    for (let y = 0; y < 8; y++)
        for (let x = 0; x < 8; x++) {
            const square = svgElement('g', {
                'data-square' : 'abcdefgh'[x] + (8 - y),
                transform : `translate(${25 * x} ${25 * y})`
            });
            field.appendChild(square);
        }
    board.appendChild(field);
    $('board').textContent = '';
    $('board').appendChild(board);
    return field;
}

function drawSquare(square, symbol, gameType) {
    const kind = cellKind(symbol, gameType);
    square.textContent = '';
    square.setAttribute('data-symbol', symbol);
    square.setAttribute('data-kind', kind);
    if (kind === 'none')
        return;
    square.appendChild(svgElement('rect', {
        x : 0.5,
        y : 0.5,
        width : 24,
        height : 24,
        stroke : '#000',
        'stroke-width' : 1,
        fill : kind === 'block' ? '#808080' : '#fff'
    }));
    if (kind === 'star')
        square.appendChild(svgElement('text', {
            x : 6,
            y : 31,
            'font-family' : 'Arial, "Liberation Sans", sans-serif',
            'font-size' : 33.3,
            'shape-rendering' : 'auto'
        },
                                      '*'));
    else if (kind === 'number')
        square.appendChild(svgElement('text', {
            x : 8,
            y : 19,
            'font-family' : 'Arial, "Liberation Sans", sans-serif',
            'font-size' : 17.3
        },
                                      symbol));
    else if (kind === 'checker-a' || kind === 'checker-b')
        square.appendChild(svgElement('circle', {
            cx : 12.5,
            cy : 12.5,
            r : 10,
            stroke : '#000',
            'stroke-width' : 1,
            fill : kind === 'checker-a' ? '#ff0000' : '#0000ff',
            'shape-rendering' : 'geometricPrecision'
        }));
}

// The open game in the address, so that a link or a reload opens it again.
function rememberInAddress(hash) {
    try {
        history.replaceState(null, '', hash);
    } catch (error) {
        // Some browsers refuse this for pages opened from a file; the page works without it.
    }
}

// Replays come packed in chunks of games (deflated JSON in base64); the last few unpacked are
// kept, so stepping through neighbouring games does not unpack again.
const unpackedChunks = new Map();

async function unpackChunk(number) {
    if (unpackedChunks.has(number))
        return unpackedChunks.get(number);
    const source = document.getElementById('replays-' + number);
    if (!source)
        return null;
    const bytes = Uint8Array.from(atob(source.textContent.trim()), letter => letter.charCodeAt(0));
    const inflated = new Blob([ bytes ]).stream().pipeThrough(new DecompressionStream('deflate'));
    const replays = JSON.parse(await new Response(inflated).text());
    if (unpackedChunks.size >= 4)
        unpackedChunks.delete(unpackedChunks.keys().next().value);
    unpackedChunks.set(number, replays);
    return replays;
}

async function replayOf(row) {
    const perChunk = summary.replaysPerChunk;
    if (!document.getElementById('replays-' + Math.floor(row / perChunk)) &&
        document.readyState === 'loading')
        // The replays come after the page's script; this one is not read in yet.
        await new Promise(
            resolve => document.addEventListener('DOMContentLoaded', resolve, {once : true}));
    try {
        const replays = await unpackChunk(Math.floor(row / perChunk));
        return replays ? replays[row % perChunk] || null : null;
    } catch (error) {
        return null;
    }
}

let opening = 0;

async function openReplay(index, scroll = true) {
    const row = summary.games.findIndex(game => game[G.index] === index);
    if (row < 0)
        return;
    const ticket = ++opening;
    const details = await replayOf(row);
    if (ticket !== opening)
        return; // another game was asked for meanwhile
    const game = summary.games[row];
    replay.index = index;
    replay.game = game;
    replay.details = details;
    replay.positions = replay.details ? expandPositions(replay.details.positions) : [];
    gamesView.selected = index;
    for (const tableRow of document.querySelectorAll('#games tbody tr'))
        tableRow.classList.toggle('selected', Number(tableRow.dataset.game) === index);

    const panel = $('replay');
    panel.hidden = false;
    $('replay-title').textContent =
        'Game ' + index + ': ' + playerName(game[G.a]) + ' – ' + playerName(game[G.b]);
    $('replay-info').textContent = [
        'pair ' + game[G.pair], summary.starts[game[G.start]], 'game type ' + game[G.type],
        resultSign(game[G.result])
    ].join(' · ');
    $('name-a').textContent = playerName(game[G.a]);
    $('name-a').title = 'Red (A): ' + playerName(game[G.a]);
    $('name-b').textContent = playerName(game[G.b]);
    $('name-b').title = 'Blue (B): ' + playerName(game[G.b]);
    replay.field = makeBoard();

    const log = $('log');
    log.textContent = '';
    const rows = replay.details ? replay.details.log : [];
    rows.forEach((text, step) => {
        const item = element('li', null, text);
        item.dataset.step = step;
        item.addEventListener('click', () => showStep(step));
        log.appendChild(item);
    });
    rememberInAddress('#game-' + index);
    showStep(0);
    if (!replay.details)
        $('turn').textContent = 'This game\'s replay is missing from the page.';
    // Last, so that whoever waits for the game sees it whole.
    panel.dataset.game = index;
    if (scroll)
        panel.scrollIntoView({block : 'nearest'});
}

function stepCount() {
    return Math.max(replay.positions.length, replay.details ? replay.details.log.length : 0);
}

function showStep(step) {
    if (replay.index === null)
        return;
    const last = Math.max(0, stepCount() - 1);
    step = Math.min(Math.max(step, 0), last);
    replay.step = step;
    $('replay').dataset.step = step;
    const position = replay.positions[step] || null;
    const gameType = replay.game[G.type];
    const squares = replay.field.querySelectorAll('g[data-square]');
    squares.forEach((square, at) =>
                        drawSquare(square, position ? position.squares[at] : '?', gameType));
    $('time-a').textContent = position ? Number(position.timeA).toFixed(2) : '';
    $('time-b').textContent = position ? Number(position.timeB).toFixed(2) : '';
    $('score-a').textContent = position ? position.scoreA : '';
    $('score-b').textContent = position ? position.scoreB : '';

    for (const item of $('log').children) {
        const current = Number(item.dataset.step) === step;
        item.classList.toggle('current', current);
        if (current) {
            item.setAttribute('aria-current', 'step');
            const log = $('log');
            if (item.offsetTop < log.scrollTop ||
                item.offsetTop + item.offsetHeight > log.scrollTop + log.clientHeight)
                log.scrollTop = item.offsetTop - log.clientHeight / 2;
        } else {
            item.removeAttribute('aria-current');
        }
    }
    $('step-info').textContent = 'Position ' + (step + 1) + ' of ' + (last + 1);
    $('replay-first').disabled = $('replay-back').disabled = step === 0;
    $('replay-last').disabled = $('replay-forward').disabled = step === last;
    const resultText = $('result-text');
    resultText.textContent = summary.resultTexts[replay.game[G.resultText]];
    resultText.hidden = step !== last;
    showTurns(step, last, position);
}

function describeExit(exit) {
    if (exit === null)
        return 'no exit status';
    return typeof exit === 'number' ? 'exit code ' + exit : exit;
}

function showTurn(box, turnIndex, heading) {
    const details = replay.details;
    const turn = details.turns[turnIndex];
    const side = turn[0] === 'A' ? 'Red' : 'Blue';
    const name = playerName(turn[0] === 'A' ? replay.game[G.a] : replay.game[G.b]);
    const line = element('p');
    line.appendChild(document.createTextNode(heading + ' '));
    line.appendChild(element('b', turn[0] === 'A' ? 'side-a' : 'side-b', side + ' (' + name + ')'));
    line.appendChild(document.createTextNode(' from step ' + turn[1] + ': '));
    line.appendChild(element('span', 'outcome' + (turn[2] === 'moved' ? '' : ' lost'), turn[2]));
    const times = [ turn[3] + ' ms measured' ];
    if (turn[4] !== null)
        times.push(turn[4] + ' ms off its own clock');
    times.push(describeExit(turn[5]));
    line.appendChild(document.createTextNode(' · ' + times.join(' · ')));
    box.appendChild(line);

    const output = details.outputs[turnIndex];
    const file = details.folder + '/' + turn[0] + '.output.txt';
    if (!output) {
        box.appendChild(element('p', 'note', 'It printed nothing.'));
        return;
    }
    const [text, shown, size] = output;
    if (text.length)
        box.appendChild(element('pre', 'output', text));
    if (shown < size)
        box.appendChild(element(
            'p', 'note',
            shown ? `The first ${grouped(shown)} of ${
                        grouped(size)} bytes; the whole output is in ${file}`
                  : `${grouped(size)} bytes of output, past the ${
                        grouped(summary.outputShownPerGame)} bytes of a game the page keeps: see ${
                        file}`));
}

// The turn that made the shown position, and after the last position a turn that made
// none (the game ended at the turn limit).
function showTurns(step, last, position) {
    const box = $('turn');
    box.textContent = '';
    if (!replay.details)
        return;
    if (!position && step < replay.positions.length)
        box.appendChild(element('p', 'note', 'This position cannot be read from the record.'));
    if (step === 0)
        box.appendChild(element('p', 'note', 'The start position.'));
    const turns = replay.details.turns;
    if (step > 0 && step - 1 < turns.length)
        showTurn(box, step - 1, 'Turn of');
    if (step === last && step < turns.length)
        showTurn(box, step, 'Then the turn of');
}

function setUpReplay() {
    $('replay-first').addEventListener('click', () => showStep(0));
    $('replay-back').addEventListener('click', () => showStep(replay.step - 1));
    $('replay-forward').addEventListener('click', () => showStep(replay.step + 1));
    $('replay-last').addEventListener('click', () => showStep(stepCount() - 1));
    $('replay-close').addEventListener('click', () => {
        $('replay').hidden = true;
        replay.index = null;
        rememberInAddress('#');
    });
    document.addEventListener('keydown', event => {
        if (replay.index === null || event.altKey || event.ctrlKey || event.metaKey)
            return;
        if (/^(INPUT|SELECT|TEXTAREA)$/.test(event.target.tagName))
            return;
        const moves = {
            ArrowRight : replay.step + 1,
            ArrowLeft : replay.step - 1,
            Home : 0,
            End : stepCount() - 1
        };
        if (!(event.key in moves))
            return;
        event.preventDefault();
        showStep(moves[event.key]);
    });
}

showRunInfo();
showStandings();
showCrosstable();
showEloChart();
setUpFilters();
setUpReplay();
filterGames();
document.body.dataset.ready = 'yes';
performance.mark('report-ready');
const linked = /^#game-(\d+)$/.exec(location.hash);
if (linked)
    openReplay(Number(linked[1]), false);
})();

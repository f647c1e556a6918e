//Maya ASCII 6.0 scene
//Name: walker.ma
// A leg of three joints driving a skinned mesh (44 polygons, UVs, weights on
// the three joints) with one textured material,
// the hip turning over the playback range and the knee's weight bias keyed.
requires maya "6.0";
currentUnit -l centimeter -a degree -t film;
upAxis -ax "y";
playbackOptions -min 1 -max 24 -ast 1 -aet 24;
currentTime 1;
createNode joint -n "hip";
	setAttr ".t" 0 90 0;
createNode joint -n "knee" -p "|hip";
	addAttr -sn "weightBias" -ln "weightBias" -at "double" -dv 0.5;
	setAttr ".t" 0 -45 5;
createNode joint -n "foot" -p "|hip|knee";
	setAttr ".t" 0 -40 -5;
createNode transform -n "leg";
createNode mesh -n "legShape" -p "|leg";
	setAttr -k off ".v";
	setAttr ".uvst[0].uvsn" -type "string" "map1";
	setAttr ".cuvs" -type "string" "map1";
	setAttr ".dcc" -type "string" "Ambient+Diffuse";
createNode mesh -n "legShapeOrig" -p "|leg";
	setAttr -k off ".v";
	setAttr ".io" yes;
	setAttr ".uvst[0].uvsn" -type "string" "map1";
	setAttr -s 68 ".uvst[0].uvsp[0:67]" -type "float2" 0 1 0.1667 1 0.3333 1 0.5 1 0.6667 1 0.8333 1
		 1 1 0 0.8571 0.1667 0.8571 0.3333 0.8571 0.5 0.8571 0.6667 0.8571
		 0.8333 0.8571 1 0.8571 0 0.7143 0.1667 0.7143 0.3333 0.7143 0.5 0.7143
		 0.6667 0.7143 0.8333 0.7143 1 0.7143 0 0.5714 0.1667 0.5714 0.3333 0.5714
		 0.5 0.5714 0.6667 0.5714 0.8333 0.5714 1 0.5714 0 0.4286 0.1667 0.4286
		 0.3333 0.4286 0.5 0.4286 0.6667 0.4286 0.8333 0.4286 1 0.4286 0 0.2857
		 0.1667 0.2857 0.3333 0.2857 0.5 0.2857 0.6667 0.2857 0.8333 0.2857 1 0.2857
		 0 0.1429 0.1667 0.1429 0.3333 0.1429 0.5 0.1429 0.6667 0.1429 0.8333 0.1429
		 1 0.1429 0 0 0.1667 0 0.3333 0 0.5 0 0.6667 0
		 0.8333 0 1 0 0.45 0.5 0.35 0.6732 0.15 0.6732 0.05 0.5
		 0.15 0.3268 0.35 0.3268 0.95 0.5 0.85 0.6732 0.65 0.6732 0.55 0.5
		 0.65 0.3268 0.85 0.3268;
	setAttr ".cuvs" -type "string" "map1";
	setAttr ".dcc" -type "string" "Ambient+Diffuse";
	setAttr -s 48 ".vt[0:47]"  7 95 0 3.5 95 6.0622 -3.5 95 6.0622 -7 95 0
		 -3.5 95 -6.0622 3.5 95 -6.0622 6.5 80 1.5 3.25 80 7.1292
		 -3.25 80 7.1292 -6.5 80 1.5 -3.25 80 -4.1292 3.25 80 -4.1292
		 6 65 3 3 65 8.1962 -3 65 8.1962 -6 65 3
		 -3 65 -2.1962 3 65 -2.1962 5.5 52 4.5 2.75 52 9.2631
		 -2.75 52 9.2631 -5.5 52 4.5 -2.75 52 -0.2631 2.75 52 -0.2631
		 5 40 4.5 2.5 40 8.8301 -2.5 40 8.8301 -5 40 4.5
		 -2.5 40 0.1699 2.5 40 0.1699 4.5 25 2.5 2.25 25 6.3971
		 -2.25 25 6.3971 -4.5 25 2.5 -2.25 25 -1.3971 2.25 25 -1.3971
		 4 12 1 2 12 4.4641 -2 12 4.4641 -4 12 1
		 -2 12 -2.4641 2 12 -2.4641 4 3 0 2 3 3.4641
		 -2 3 3.4641 -4 3 0 -2 3 -3.4641 2 3 -3.4641;
	setAttr -s 90 ".ed[0:89]"  0 1 0 1 2 0 2 3 0 3 4 0 4 5 0
		 5 0 0 6 7 1 7 8 1 8 9 1 9 10 1
		 10 11 1 11 6 1 12 13 1 13 14 1 14 15 1
		 15 16 1 16 17 1 17 12 1 18 19 1 19 20 1
		 20 21 1 21 22 1 22 23 1 23 18 1 24 25 1
		 25 26 1 26 27 1 27 28 1 28 29 1 29 24 1
		 30 31 1 31 32 1 32 33 1 33 34 1 34 35 1
		 35 30 1 36 37 1 37 38 1 38 39 1 39 40 1
		 40 41 1 41 36 1 42 43 0 43 44 0 44 45 0
		 45 46 0 46 47 0 47 42 0 0 6 1 1 7 1
		 2 8 1 3 9 1 4 10 1 5 11 1 6 12 1
		 7 13 1 8 14 1 9 15 1 10 16 1 11 17 1
		 12 18 1 13 19 1 14 20 1 15 21 1 16 22 1
		 17 23 1 18 24 1 19 25 1 20 26 1 21 27 1
		 22 28 1 23 29 1 24 30 1 25 31 1 26 32 1
		 27 33 1 28 34 1 29 35 1 30 36 1 31 37 1
		 32 38 1 33 39 1 34 40 1 35 41 1 36 42 1
		 37 43 1 38 44 1 39 45 1 40 46 1 41 47 1;
	setAttr -s 44 -ch 180 ".fc[0:43]" -type "polyFaces" 
		f 4 0 49 -7 -49
		mu 0 4 0 1 8 7
		f 4 1 50 -8 -50
		mu 0 4 1 2 9 8
		f 4 2 51 -9 -51
		mu 0 4 2 3 10 9
		f 4 3 52 -10 -52
		mu 0 4 3 4 11 10
		f 4 4 53 -11 -53
		mu 0 4 4 5 12 11
		f 4 5 48 -12 -54
		mu 0 4 5 6 13 12
		f 4 6 55 -13 -55
		mu 0 4 7 8 15 14
		f 4 7 56 -14 -56
		mu 0 4 8 9 16 15
		f 4 8 57 -15 -57
		mu 0 4 9 10 17 16
		f 4 9 58 -16 -58
		mu 0 4 10 11 18 17
		f 4 10 59 -17 -59
		mu 0 4 11 12 19 18
		f 4 11 54 -18 -60
		mu 0 4 12 13 20 19
		f 4 12 61 -19 -61
		mu 0 4 14 15 22 21
		f 4 13 62 -20 -62
		mu 0 4 15 16 23 22
		f 4 14 63 -21 -63
		mu 0 4 16 17 24 23
		f 4 15 64 -22 -64
		mu 0 4 17 18 25 24
		f 4 16 65 -23 -65
		mu 0 4 18 19 26 25
		f 4 17 60 -24 -66
		mu 0 4 19 20 27 26
		f 4 18 67 -25 -67
		mu 0 4 21 22 29 28
		f 4 19 68 -26 -68
		mu 0 4 22 23 30 29
		f 4 20 69 -27 -69
		mu 0 4 23 24 31 30
		f 4 21 70 -28 -70
		mu 0 4 24 25 32 31
		f 4 22 71 -29 -71
		mu 0 4 25 26 33 32
		f 4 23 66 -30 -72
		mu 0 4 26 27 34 33
		f 4 24 73 -31 -73
		mu 0 4 28 29 36 35
		f 4 25 74 -32 -74
		mu 0 4 29 30 37 36
		f 4 26 75 -33 -75
		mu 0 4 30 31 38 37
		f 4 27 76 -34 -76
		mu 0 4 31 32 39 38
		f 4 28 77 -35 -77
		mu 0 4 32 33 40 39
		f 4 29 72 -36 -78
		mu 0 4 33 34 41 40
		f 4 30 79 -37 -79
		mu 0 4 35 36 43 42
		f 4 31 80 -38 -80
		mu 0 4 36 37 44 43
		f 4 32 81 -39 -81
		mu 0 4 37 38 45 44
		f 4 33 82 -40 -82
		mu 0 4 38 39 46 45
		f 4 34 83 -41 -83
		mu 0 4 39 40 47 46
		f 4 35 78 -42 -84
		mu 0 4 40 41 48 47
		f 4 36 85 -43 -85
		mu 0 4 42 43 50 49
		f 4 37 86 -44 -86
		mu 0 4 43 44 51 50
		f 4 38 87 -45 -87
		mu 0 4 44 45 52 51
		f 4 39 88 -46 -88
		mu 0 4 45 46 53 52
		f 4 40 89 -47 -89
		mu 0 4 46 47 54 53
		f 4 41 84 -48 -90
		mu 0 4 47 48 55 54
		f 6 -6 -5 -4 -3 -2 -1
		mu 0 6 56 61 60 59 58 57
		f 6 42 43 44 45 46 47
		mu 0 6 62 63 64 65 66 67;
createNode animCurveTA -n "hip_rotateY";
	setAttr ".tan" 18;
	setAttr ".wgt" no;
	setAttr -s 2 ".ktv[0:1]"  1 0 24 90;
createNode animCurveTU -n "knee_weightBias";
	setAttr ".tan" 18;
	setAttr ".wgt" no;
	setAttr -s 3 ".ktv[0:2]"  1 0.5 12 1 24 0.25;
createNode skinCluster -n "legSkin";
	setAttr -s 48 ".wl";
	setAttr ".wl[0:47].w"
		1 0 1
		1 0 1
		1 0 1
		1 0 1
		1 0 1
		1 0 1
		1 0 1
		1 0 1
		1 0 1
		1 0 1
		1 0 1
		1 0 1
		2 0 0.75 1 0.25
		2 0 0.75 1 0.25
		2 0 0.75 1 0.25
		2 0 0.75 1 0.25
		2 0 0.75 1 0.25
		2 0 0.75 1 0.25
		2 0 0.5 1 0.5
		2 0 0.5 1 0.5
		2 0 0.5 1 0.5
		2 0 0.5 1 0.5
		2 0 0.5 1 0.5
		2 0 0.5 1 0.5
		2 0 0.2 1 0.8
		2 0 0.2 1 0.8
		2 0 0.2 1 0.8
		2 0 0.2 1 0.8
		2 0 0.2 1 0.8
		2 0 0.2 1 0.8
		1 1 1
		1 1 1
		1 1 1
		1 1 1
		1 1 1
		1 1 1
		2 1 0.6 2 0.4
		2 1 0.6 2 0.4
		2 1 0.6 2 0.4
		2 1 0.6 2 0.4
		2 1 0.6 2 0.4
		2 1 0.6 2 0.4
		1 2 1
		1 2 1
		1 2 1
		1 2 1
		1 2 1
		1 2 1;
	setAttr -s 3 ".pm";
	setAttr ".pm[0]" -type "matrix" 1 0 0 0 0 1 0 0 0 0 1 0 0 -90 0 1;
	setAttr ".pm[1]" -type "matrix" 1 0 0 0 0 1 0 0 0 0 1 0 0 -45 -5 1;
	setAttr ".pm[2]" -type "matrix" 1 0 0 0 0 1 0 0 0 0 1 0 0 -5 0 1;
	setAttr ".gm" -type "matrix" 1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1;
	setAttr -s 3 ".ma";
	setAttr -s 3 ".dpf[0:2]"  4 4 4;
	setAttr ".mmi" yes;
	setAttr ".mi" 3;
createNode lambert -n "skin";
createNode shadingEngine -n "skinSG";
createNode file -n "skinColor";
	setAttr ".ftn" -type "string" "textures/skin.tga";
connectAttr "hip_rotateY.o" "|hip.ry";
connectAttr "knee_weightBias.o" "|hip|knee.weightBias";
connectAttr "|hip.wm[0]" "legSkin.ma[0]";
connectAttr "|hip|knee.wm[0]" "legSkin.ma[1]";
connectAttr "|hip|knee|foot.wm[0]" "legSkin.ma[2]";
connectAttr "|leg|legShapeOrig.o" "legSkin.ip[0].ig";
connectAttr "legSkin.og[0]" "|leg|legShape.i";
connectAttr "skin.oc" "skinSG.ss";
connectAttr "|leg|legShape.iog[0]" "skinSG.dsm[0]";
connectAttr "skinColor.oc" "skin.c";
// End of walker.ma

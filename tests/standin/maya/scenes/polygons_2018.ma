//Maya ASCII 2018 scene
//Name: polygons_2018.ma
//Codeset: 1252
requires maya "2018";
currentUnit -l centimeter -a degree -t film;
fileInfo "application" "maya";
createNode transform -n "polys";
createNode mesh -n "quadShape" -p "polys";
	setAttr -k off ".v";
	setAttr ".vir" yes;
	setAttr ".vif" yes;
	setAttr -s 2 ".uvst";
	setAttr ".uvst[0].uvsn" -type "string" "map1";
	setAttr -s 4 ".uvst[0].uvsp[0:3]" -type "float2" 0 0 1 0 1 1 0.25 0.75;
	setAttr ".uvst[1].uvsn" -type "string" "lightmap";
	setAttr -s 4 ".uvst[1].uvsp[0:3]" -type "float2" 0.5 0.5 0.6 0.5 0.6 0.6 0.5 0.6;
	setAttr ".cuvs" -type "string" "map1";
	setAttr ".dcol" yes;
	setAttr ".dcc" -type "string" "Ambient+Diffuse";
	setAttr ".ccls" -type "string" "colorSet1";
	setAttr ".clst[0].clsn" -type "string" "colorSet1";
	setAttr -s 4 ".clst[0].clsp[0:3]"  1 0 0 1 0 1 0 1 0 0 1 1 1 1 1 0.5;
	setAttr -s 4 ".vt[0:3]"  0 0 0 2 0 0 2 2 0 0 2 0;
	setAttr -s 4 ".pt[0:3]" -type "float3"  0 0 0 0 0 0 0 0 0 0 0 1;
	setAttr -s 4 ".ed[0:3]"  0 1 0 1 2 0 2 3 0 3 0 0;
	setAttr -s 4 ".n[0:3]" -type "float3"  1e+20 1e+20 1e+20 0 1 0 1e+20 1e+20
		 1e+20 1e+20 1e+20 1e+20;
	setAttr ".fc[0]" -type "polyFaces" 
		f 4 0 1 2 3
		mu 0 4 0 1 2 3
		mu 1 4 0 1 2 3
		mc 0 4 0 1 2 3;
createNode mesh -n "concaveShape" -p "polys";
	setAttr -s 6 ".vt[0:5]"  0 0 0 2 0 0 2 1 0 1 1 0 1 2 0 0 2 0;
	setAttr -s 6 ".ed[0:5]"  0 1 0 1 2 0 2 3 0 3 4 0 4 5 0 5 0 0;
	setAttr ".fc[0]" -type "polyFaces" 
		f 6 0 1 2 3 4 5;
createNode mesh -n "holeShape" -p "polys";
	setAttr -s 8 ".vt[0:7]"  0 0 0 4 0 0 4 4 0 0 4 0 1 1 0 1 3 0 3 3 0 3 1 0;
	setAttr -s 8 ".ed[0:7]"  0 1 0 1 2 0 2 3 0 3 0 0 4 5 0 5 6 0 6 7 0 7 4 0;
	setAttr ".fc[0]" -type "polyFaces" 
		f 4 0 1 2 3
		h 4 4 5 6 7;
createNode mesh -n "flatShape" -p "polys";
	setAttr -s 4 ".vt[0:3]"  0 0 0 1 0 0 2 0 0 0 1 0;
	setAttr -s 5 ".ed[0:4]"  0 1 0 1 2 0 2 0 0 1 3 0 3 0 0;
	setAttr -s 2 ".fc[0:1]" -type "polyFaces" 
		f 3 0 1 2
		f 3 0 3 4;
createNode transform -n "cube";
createNode mesh -n "cubeShape" -p "cube";
	setAttr -k off ".v";
	setAttr -s 2 ".iog[0].og";
	setAttr ".iog[0].og[0].gcl" -type "componentList" 1 "f[0:3]";
	setAttr ".iog[0].og[1].gcl" -type "componentList" 1 "f[4:5]";
	setAttr ".uvst[0].uvsn" -type "string" "map1";
	setAttr ".cuvs" -type "string" "map1";
createNode mesh -n "cubeShapeOrig" -p "cube";
	setAttr -k off ".v";
	setAttr ".io" yes;
	setAttr ".uvst[0].uvsn" -type "string" "map1";
	setAttr -s 14 ".uvst[0].uvsp[0:13]" -type "float2" 0.375 0 0.625 0 0.375
		 0.25 0.625 0.25 0.375 0.5 0.625 0.5 0.375 0.75 0.625 0.75 0.375 1 0.625 1 0.875
		 0 0.875 0.25 0.125 0 0.125 0.25;
	setAttr ".cuvs" -type "string" "map1";
	setAttr -s 8 ".vt[0:7]"  -0.5 -0.5 0.5 0.5 -0.5 0.5 -0.5 0.5 0.5 0.5 0.5 0.5
		 -0.5 0.5 -0.5 0.5 0.5 -0.5 -0.5 -0.5 -0.5 0.5 -0.5 -0.5;
	setAttr -s 12 ".ed[0:11]"  0 1 0 2 3 0 4 5 0 6 7 0 0 2 0 1 3 0 2 4 0
		 3 5 0 4 6 0 5 7 0 6 0 0 7 1 0;
	setAttr -s 6 -ch 24 ".fc[0:5]" -type "polyFaces" 
		f 4 0 5 -2 -5
		mu 0 4 0 1 3 2
		f 4 1 7 -3 -7
		mu 0 4 2 3 5 4
		f 4 2 9 -4 -9
		mu 0 4 4 5 7 6
		f 4 3 11 -1 -11
		mu 0 4 6 7 9 8
		f 4 -12 -10 -8 -6
		mu 0 4 1 10 11 3
		f 4 10 4 6 8
		mu 0 4 12 0 2 13;
createNode transform -n "boxed";
createNode mesh -n "boxedShape" -p "boxed";
	setAttr ".uvst[0].uvsn" -type "string" "map1";
createNode polyCube -n "polyCube1";
	setAttr ".cuv" 4;
createNode blindDataTemplate -n "blindDataTemplate1";
	addAttr -ci true -sn "sid" -ln "surfaceId" -at "long";
	addAttr -ci true -sn "fr" -ln "friction" -at "float";
	addAttr -ci true -sn "dn" -ln "density" -at "double";
	addAttr -ci true -sn "so" -ln "solid" -at "bool";
	addAttr -ci true -sn "tg" -ln "tag" -dt "string";
	addAttr -ci true -sn "bl" -ln "blob" -at "message";
	setAttr ".tid" 1001;
	setAttr ".bdui[0].bdun" -type "string" "typeTag";
	setAttr ".bdui[0].bduv" -type "string" "surface";
createNode blindDataTemplate -n "blindDataTemplate2";
	addAttr -ci true -sn "wc" -ln "weightClass" -at "long";
	setAttr ".tid" 1002;
createNode polyBlindData -n "polyBlindData1";
	addAttr -ci true -m -sn "sid" -ln "surfaceId" -at "long";
	addAttr -ci true -m -sn "fr" -ln "friction" -at "float";
	addAttr -ci true -m -sn "dn" -ln "density" -at "double";
	addAttr -ci true -m -sn "so" -ln "solid" -at "bool";
	addAttr -ci true -m -sn "tg" -ln "tag" -dt "string";
	addAttr -ci true -m -sn "bl" -ln "blob" -dt "string";
	setAttr ".tid" 1001;
	setAttr ".at" -type "string" "face";
	setAttr -s 2 ".sid[0:1]" 7 7;
	setAttr -s 2 ".fr[0:1]" 0.5 0.5;
	setAttr -s 2 ".dn[0:1]" 2.25 2.25;
	setAttr -s 2 ".so[0:1]" yes yes;
	setAttr ".tg[0]" -type "string" "stone";
	setAttr ".tg[1]" -type "string" "stone";
	setAttr ".bl[0]" -type "string" "00ff10a0b1";
	setAttr ".bl[1]" -type "string" "00ff10a0b1";
	setAttr ".sid[4]" 9;
createNode polyBlindData -n "polyBlindData2";
	addAttr -ci true -m -sn "wc" -ln "weightClass" -at "long";
	setAttr ".tid" 1002;
	setAttr ".at" -type "string" "vertex";
	setAttr ".wc[3]" 4;
createNode lambert -n "stone";
createNode shadingEngine -n "stoneSG";
	setAttr ".ihi" 0;
	setAttr ".ro" yes;
createNode lambert -n "moss";
createNode shadingEngine -n "mossSG";
	setAttr ".ihi" 0;
	setAttr ".ro" yes;
createNode groupId -n "groupId1";
	setAttr ".ihi" 0;
createNode groupId -n "groupId2";
	setAttr ".ihi" 0;
connectAttr "groupId1.id" "cubeShape.iog.og[0].gid";
connectAttr "stoneSG.mwc" "cubeShape.iog.og[0].gco";
connectAttr "groupId2.id" "cubeShape.iog.og[1].gid";
connectAttr "mossSG.mwc" "cubeShape.iog.og[1].gco";
connectAttr "polyBlindData2.out" "cubeShape.i";
connectAttr "polyBlindData1.out" "polyBlindData2.ip";
connectAttr "cubeShapeOrig.o" "polyBlindData1.ip";
connectAttr "polyCube1.out" "boxedShape.i";
connectAttr "stone.oc" "stoneSG.ss";
connectAttr "cubeShape.iog.og[0]" "stoneSG.dsm" -na;
connectAttr "groupId1.msg" "stoneSG.gn" -na;
connectAttr "moss.oc" "mossSG.ss";
connectAttr "cubeShape.iog.og[1]" "mossSG.dsm" -na;
connectAttr "groupId2.msg" "mossSG.gn" -na;
connectAttr "|polys|quadShape.iog" ":initialShadingGroup.dsm" -na;
connectAttr "|polys|concaveShape.iog" ":initialShadingGroup.dsm" -na;
// End of polygons_2018.ma
